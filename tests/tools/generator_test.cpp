// Tests of the level generator, the curriculum and the layout files it wrote to data/levels.
#include "levels/generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/levels/solver.h"
#include "levels/curriculum.h"
#include "platform/common/game_data_files.h"
#include "scratch_folder.h"

namespace aquaturn::tools {
namespace {

// The build names the source folder; run by hand from the source folder, the relative path
// does as well.
#ifdef AQUATURN_SOURCE_DIR
const std::string kLevelsDir = AQUATURN_SOURCE_DIR "/data/levels";
#else
const std::string kLevelsDir = "data/levels";
#endif

int Count(const LevelLayout& layout, int type) {
  return static_cast<int>(std::count_if(layout.pieces.begin(), layout.pieces.end(),
                                        [type](const LayoutPiece& p) { return p.type == type; }));
}

bool OnBorder(const LevelLayout& layout, const std::array<int, 2>& cell) {
  auto [columns, rows] = LayoutGridSize(layout);
  return cell[0] == 0 || cell[1] == 0 || cell[0] == columns - 1 || cell[1] == rows - 1;
}

// What every layout the game ships must hold, whoever made it: it fits the board, the solver
// solves it, its start is not solved, and its recorded solution is the solver's and works.
void ExpectPlayable(const LevelLayout& layout) {
  ASSERT_EQ(CheckLayout(layout), "");
  EXPECT_EQ(layout.cell_size, 2.5f);
  EXPECT_LE(Count(layout, kWaterSource), kMaxWaterSources);
  EXPECT_LE(Count(layout, kDestination), kMaxDestinations);
  EXPECT_LE(static_cast<int>(layout.pieces.size()), kMaxPieces);
  auto [columns, rows] = LayoutGridSize(layout);
  EXPECT_LE(columns, kLayoutMaxColumns);
  EXPECT_LE(rows, kLayoutMaxRows);

  SolveResult solve = SolveLayout(layout);
  ASSERT_EQ(solve.status, SolveStatus::kSolved) << solve.error;
  EXPECT_FALSE(solve.start_solved);
  EXPECT_FALSE(FlowLayout(layout, StartDirections(layout)).all_destinations_wet);
  // Water simulated as particles must fill the network within a level's time.
  EXPECT_LE(solve.wet_pieces, 25);

  ASSERT_TRUE(layout.solution.has_value());
  const LayoutSolution& record = *layout.solution;
  int sum = 0;
  for (const LayoutTap& tap : record.taps) {
    EXPECT_GT(tap.taps, 0);
    sum += tap.taps;
  }
  EXPECT_EQ(sum, record.taps_needed);
  EXPECT_EQ(record.taps_needed, solve.taps_needed);
  EXPECT_EQ(record.solutions, solve.solutions);
  TapsResult replay = DirectionsAfterTaps(layout, record.taps);
  ASSERT_TRUE(replay.directions) << replay.error;
  EXPECT_TRUE(FlowLayout(layout, *replay.directions).all_destinations_wet);

  // The game's flow search finds the cell itself beyond the board edge, which would join the
  // two bends of a double bend there; no layout may put one on the edge.
  auto cells = PieceCells(layout);
  for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
    if (layout.pieces[i].type == kDoubleBend) {
      EXPECT_FALSE(OnBorder(layout, cells[i])) << "double bend at piece " << i;
    }
  }
}

// Recipes that exercise each part of the generator on its own.
std::vector<Recipe> SampleRecipes() {
  std::vector<Recipe> recipes;
  auto add = [&recipes](const char* name, auto change) {
    Recipe r;
    r.name = name;
    change(r);
    recipes.push_back(r);
  };
  add("plain path", [](Recipe& r) {
    r.columns = 3;
    r.rows = 4;
    r.min_taps = 4;
    r.max_taps = 8;
  });
  add("branches", [](Recipe& r) {
    r.columns = 4;
    r.rows = 5;
    r.destinations = 3;
    r.min_taps = 6;
    r.max_taps = 14;
  });
  add("crossing", [](Recipe& r) {
    r.columns = 4;
    r.rows = 4;
    r.source_kinds = {0, 2};
    r.destinations = 2;
    r.crossings = 1;
    r.min_taps = 4;
    r.max_taps = 12;
  });
  add("double bend", [](Recipe& r) {
    r.columns = 4;
    r.rows = 4;
    r.source_kinds = {1, 0};
    r.destinations = 2;
    r.double_bends = 1;
    r.turned_types = {kDoubleBend};
    r.min_taps = 4;
    r.max_taps = 12;
  });
  add("four-way cross", [](Recipe& r) {
    r.columns = 5;
    r.rows = 5;
    r.destinations = 3;
    r.four_ways = 1;
    r.second_straights = 1;
    r.min_taps = 6;
    r.max_taps = 16;
  });
  add("decoys", [](Recipe& r) {
    r.columns = 5;
    r.rows = 5;
    r.destinations = 2;
    r.decoys = 6;
    r.decoy_types = {kBend, kJunction, kDoubleBend, kFourWay};
    r.placed_types = {kJunction};
    r.min_taps = 6;
    r.max_taps = 16;
  });
  add("mixing", [](Recipe& r) {
    r.columns = 4;
    r.rows = 4;
    r.source_kinds = {1, 2};
    r.destinations = 1;
    r.mix = true;
    r.unique = false;
    r.max_solutions = 60;
    r.min_taps = 3;
    r.max_taps = 10;
  });
  return recipes;
}

TEST(Generator, OutputKeepsItsRecipe) {
  for (const Recipe& recipe : SampleRecipes()) {
    SCOPED_TRACE(recipe.name);
    GenerateResult g = GenerateLayout(recipe, 7);
    ASSERT_TRUE(g.layout) << g.error;
    const LevelLayout& layout = *g.layout;
    ExpectPlayable(layout);
    EXPECT_EQ(layout.name, recipe.name);
    EXPECT_EQ(LayoutGridSize(layout), (std::array<int, 2>{recipe.columns, recipe.rows}));

    std::multiset<int> kinds, wanted(recipe.source_kinds.begin(), recipe.source_kinds.end());
    for (const LayoutPiece& p : layout.pieces) {
      if (p.type == kWaterSource) kinds.insert(p.kind);
    }
    EXPECT_EQ(kinds, wanted);
    EXPECT_EQ(Count(layout, kDestination), recipe.destinations);

    SolveResult solve = SolveLayout(layout);
    ASSERT_TRUE(solve.solvable());
    if (recipe.unique) {
      EXPECT_EQ(solve.solutions, 1);
    } else {
      EXPECT_LE(solve.solutions, recipe.max_solutions);
    }
    EXPECT_GE(solve.taps_needed, recipe.min_taps);
    EXPECT_LE(solve.taps_needed, recipe.max_taps);
    EXPECT_LE(solve.wet_pieces, recipe.max_wet_pieces);
    EXPECT_EQ(FlowLayout(layout, solve.directions).kinds_mix, recipe.mix);

    // The network has exactly the pieces the recipe asked for; everything off it is a decoy.
    auto wet_of = [&](int type) {
      int n = 0;
      for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
        n += layout.pieces[i].type == type && solve.wet[i] != 0;
      }
      return n;
    };
    EXPECT_EQ(wet_of(kCrossing), recipe.crossings);
    EXPECT_EQ(wet_of(kDoubleBend), recipe.double_bends);
    EXPECT_EQ(wet_of(kFourWay), recipe.four_ways);
    EXPECT_EQ(wet_of(kJunction), RecipeJunctions(recipe));
    EXPECT_EQ(wet_of(kStraightSecond), recipe.second_straights);
    if (recipe.unique) {
      EXPECT_EQ(static_cast<int>(layout.pieces.size()) - solve.wet_pieces, recipe.decoys);
    }
    for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
      int type = layout.pieces[i].type;
      if (solve.wet[i] == 0) continue;
      for (int t : recipe.placed_types) {
        if (t == type) {
          EXPECT_EQ(solve.taps[i], 0) << "placed piece " << i;
        }
      }
      for (int t : recipe.turned_types) {
        if (t == type) {
          EXPECT_GT(solve.taps[i], 0) << "turned piece " << i;
        }
      }
    }
  }
}

TEST(Generator, SameSeedSameLayout) {
  for (const Recipe& recipe : SampleRecipes()) {
    SCOPED_TRACE(recipe.name);
    GenerateResult a = GenerateLayout(recipe, 99);
    GenerateResult b = GenerateLayout(recipe, 99);
    GenerateResult c = GenerateLayout(recipe, 100);
    ASSERT_TRUE(a.layout && b.layout && c.layout);
    EXPECT_EQ(WriteLevelLayout(*a.layout), WriteLevelLayout(*b.layout));
    EXPECT_EQ(a.attempts, b.attempts);
    EXPECT_NE(WriteLevelLayout(*a.layout), WriteLevelLayout(*c.layout));
  }
}

TEST(Generator, RngIsSplitMix64) {
  // The stream must be the same on every platform and standard library: these are the first
  // outputs of SplitMix64 from seed 0 as published with the algorithm.
  Rng rng(0);
  EXPECT_EQ(rng.Next(), 0xE220A8397B1DCDAFull);
  EXPECT_EQ(rng.Next(), 0x6E789E6AA1B965F4ull);
  EXPECT_EQ(rng.Next(), 0x06C45D188009454Full);
  Rng small(5);
  for (int i = 0; i < 1000; ++i) {
    int v = small.Between(3, 6);
    EXPECT_GE(v, 3);
    EXPECT_LE(v, 6);
  }
  EXPECT_EQ(small.Below(0), 0);
}

TEST(Generator, RefusesBadRecipesByName) {
  struct BadCase {
    const char* what;
    void (*change)(Recipe&);
    const char* error;
  };
  const std::vector<BadCase> cases = {
      {"board too wide", [](Recipe& r) { r.columns = 7; }, "columns: 7 is not 1 to 6"},
      {"six sources",
       [](Recipe& r) {
         r.source_kinds = {0, 0, 0, 0, 0, 0};
         r.destinations = 6;
       },
       "source_kinds: 6 sources"},
      {"kind out of range", [](Recipe& r) { r.source_kinds = {4}; }, "source_kinds[0]"},
      {"ten destinations", [](Recipe& r) { r.destinations = 10; },
       "destinations: 10 is not 1 to 9"},
      {"fewer destinations than streams",
       [](Recipe& r) {
         r.source_kinds = {0, 0};
         r.destinations = 1;
       },
       "destinations: each"},
      {"mixing plain water",
       [](Recipe& r) {
         r.source_kinds = {0, 2};
         r.mix = true;
       },
       "mix:"},
      {"four-way without branches", [](Recipe& r) { r.four_ways = 1; }, "four_ways:"},
      {"decoy that is a source",
       [](Recipe& r) {
         r.decoys = 1;
         r.decoy_types = {kWaterSource};
       },
       "decoy_types[0]"},
      {"double bend on a thin board",
       [](Recipe& r) {
         r.rows = 2;
         r.double_bends = 1;
       },
       "double_bends:"},
      {"start already solved", [](Recipe& r) { r.min_taps = 0; }, "min_taps"},
      {"turned crossing", [](Recipe& r) { r.turned_types = {kCrossing}; }, "turned_types[0]"},
      {"too many pieces", [](Recipe& r) { r.decoys = 9; }, "decoys:"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Recipe r;
    r.name = "bad";
    c.change(r);
    GenerateResult g = GenerateLayout(r, 1);
    EXPECT_FALSE(g.layout);
    EXPECT_NE(g.error.find("recipe \"bad\": "), std::string::npos) << g.error;
    EXPECT_NE(g.error.find(c.error), std::string::npos) << g.error;
    EXPECT_EQ(g.attempts, 0);
  }
}

TEST(Generator, GivesUpOnImpossibleRecipesWithTheReasons) {
  Recipe r;
  r.name = "crowded";
  r.columns = 3;
  r.rows = 3;
  r.destinations = 5;  // four branches off one short stream cannot fit on nine cells
  r.max_attempts = 300;
  GenerateResult g = GenerateLayout(r, 1);
  EXPECT_FALSE(g.layout);
  EXPECT_EQ(g.attempts, 300);
  EXPECT_NE(g.error.find("no layout in 300 attempts"), std::string::npos) << g.error;
  EXPECT_NE(g.error.find("blocked"), std::string::npos) << g.error;
}

// ---------------------------------------------------------------------------------------------
// The curriculum and the files in data/levels.

TEST(Curriculum, EveryLayoutFileIsPlayable) {
  std::set<int> types;
  for (int n = 1; n <= kCurriculumSize; ++n) {
    std::string path = kLevelsDir + "/" + LayoutFileName(n);
    SCOPED_TRACE(path);
    LayoutReadResult read = ReadLevelLayout(path);
    ASSERT_TRUE(read.layout) << read.error;
    ExpectPlayable(*read.layout);
    for (const LayoutPiece& p : read.layout->pieces) types.insert(p.type);
    if (n > 1) {
      EXPECT_EQ(read.layout->tutorial, 0);
      EXPECT_TRUE(read.layout->hints.empty());
    }
  }
  EXPECT_EQ(types.size(), static_cast<std::size_t>(kPipeTypeCount)) << "some piece type unused";
}

TEST(Curriculum, FilesAreWhatTheCurriculumGenerates) {
  // A hand edit of a file would be lost at the next generation; edits belong in the table.
  for (int n = 1; n <= kCurriculumSize; ++n) {
    SCOPED_TRACE(LayoutFileName(n));
    GenerateResult g = CurriculumLayout(n);
    ASSERT_TRUE(g.layout) << g.error;
    EXPECT_EQ(WriteLevelLayout(*g.layout),
              aquaturn::test::Slurp(kLevelsDir + "/" + LayoutFileName(n)));
  }
}

TEST(Curriculum, FirstLayoutIsTheTutorialPath) {
  LayoutReadResult read = ReadLevelLayout(kLevelsDir + "/" + LayoutFileName(1));
  ASSERT_TRUE(read.layout) << read.error;
  const LevelLayout& layout = *read.layout;
  EXPECT_EQ(layout.tutorial, 40);
  EXPECT_EQ(LayoutGridSize(layout), (std::array<int, 2>{2, 3}));
  ASSERT_EQ(layout.pieces.size(), 5u);

  // The tutorial routine's checks, in its order: the cell, the piece there, the directions
  // that count as solved.
  struct Step {
    int column, row, type;
    std::vector<int> solved;
  };
  const std::vector<Step> steps = {{0, 2, kWaterSource, {2}},
                                   {1, 2, kBend, {3}},
                                   {1, 1, kStraight, {1, 3}},
                                   {1, 0, kBend, {0}},
                                   {0, 0, kDestination, {2}}};
  auto cells = PieceCells(layout);
  std::vector<int> start = StartDirections(layout);
  std::vector<int> solved_dirs = start;
  ASSERT_EQ(layout.hints.size(), steps.size());
  for (std::size_t s = 0; s < steps.size(); ++s) {
    SCOPED_TRACE("step " + std::to_string(s + 1));
    const Step& step = steps[s];
    auto it = std::find(cells.begin(), cells.end(), std::array<int, 2>{step.column, step.row});
    ASSERT_NE(it, cells.end());
    std::size_t i = static_cast<std::size_t>(it - cells.begin());
    EXPECT_EQ(layout.pieces[i].type, step.type);
    auto centre = LayoutCellCentre(2.5f, 2, 3, step.column, step.row);
    EXPECT_EQ(layout.hints[s].name, "Hand" + std::to_string(s + 1));
    EXPECT_EQ(layout.hints[s].x, centre[0]);
    EXPECT_EQ(layout.hints[s].y, centre[1]);
    // Every step needs a tap, so the routine has a hand to show for each.
    EXPECT_EQ(std::count(step.solved.begin(), step.solved.end(), start[i]), 0);
    solved_dirs[i] = step.solved[0];
  }
  // The directions the routine calls solved are the game's solution, and the recorded taps
  // reach them.
  EXPECT_TRUE(FlowLayout(layout, solved_dirs).all_destinations_wet);
  TapsResult replay = DirectionsAfterTaps(layout, layout.solution->taps);
  ASSERT_TRUE(replay.directions) << replay.error;
  for (std::size_t s = 0; s < steps.size(); ++s) {
    auto it =
        std::find(cells.begin(), cells.end(), std::array<int, 2>{steps[s].column, steps[s].row});
    int dir = (*replay.directions)[static_cast<std::size_t>(it - cells.begin())];
    EXPECT_NE(std::count(steps[s].solved.begin(), steps[s].solved.end(), dir), 0)
        << "step " << s + 1;
  }
  EXPECT_EQ(layout.solution->solutions, 1);
}

// ---------------------------------------------------------------------------------------------
// The `generate` command.

int RunGenerate(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return GenerateCommand(static_cast<int>(argv.size()), argv.data());
}

// `aquaturn generate` writing into a folder of the test's own.
class GenerateCommandTest : public aquaturn::test::ScratchFolderTest {};

TEST_F(GenerateCommandTest, WritesTheLayoutFiles) {
  const std::filesystem::path out = dir_ / "levels";
  testing::internal::CaptureStdout();
  ASSERT_EQ(RunGenerate({"generate", "--out", out.string(), "--only", "3"}), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("level003.json"), std::string::npos);
  EXPECT_EQ(aquaturn::test::Slurp((out / LayoutFileName(3)).string()),
            aquaturn::test::Slurp(kLevelsDir + "/" + LayoutFileName(3)));
  EXPECT_FALSE(std::filesystem::exists(out / LayoutFileName(2)));
  for (const auto& e : std::filesystem::directory_iterator(out)) {
    EXPECT_EQ(e.path().filename(), LayoutFileName(3)) << "no temporary file is left";
  }

  // Another seed offset gives another layout from the same recipe, still playable.
  testing::internal::CaptureStdout();
  ASSERT_EQ(
      RunGenerate({"generate", "--out", out.string(), "--only", "3", "--seed-offset", "1000"}), 0);
  testing::internal::GetCapturedStdout();
  std::string other = aquaturn::test::Slurp((out / LayoutFileName(3)).string());
  EXPECT_NE(other, aquaturn::test::Slurp(kLevelsDir + "/" + LayoutFileName(3)));
  LayoutReadResult read = ParseLevelLayout(other, "other");
  ASSERT_TRUE(read.layout) << read.error;
  ExpectPlayable(*read.layout);
}

TEST_F(GenerateCommandTest, RefusesBadArguments) {
  const std::vector<std::vector<std::string>> cases = {
      {"generate"},
      {"generate", "--only", "3"},
      {"generate", "--out"},
      {"generate", "--out", "x", "--only", "0"},
      {"generate", "--out", "x", "--only", "101"},
      {"generate", "--out", "x", "--only", "three"},
      {"generate", "--out", "x", "--seed-offset", "-4"},
      {"generate", "--out", "x", "--colour"},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const std::string& a : args) joined += a + " ";
    SCOPED_TRACE(joined);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunGenerate(args), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("generate: "), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists("x"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunGenerate({"generate", "--help"}), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("usage: aquaturn generate"),
            std::string::npos);
}

}  // namespace
}  // namespace aquaturn::tools
