// Tests of the level solver on small hand-made boards and against a brute-force reference.
#include "game/levels/solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace aquaturn::tools {
namespace {

// A board drawn as text, top row first. Each cell is "." (empty) or a piece letter and its
// start direction: S source, D destination, L bend, I straight, X crossing, W double bend,
// H straight of the second kind, T three-way junction, + four-way cross; a source may add
// "k" and its water kind ("S2k1").
LevelLayout Draw(const std::vector<std::string>& rows_top_first) {
  static const std::map<char, int> kTypes = {
      {'S', kWaterSource},    {'D', kDestination}, {'L', kBend},
      {'I', kStraight},       {'X', kCrossing},    {'W', kDoubleBend},
      {'H', kStraightSecond}, {'T', kJunction},    {'+', kFourWay}};
  std::vector<std::vector<std::string>> cells;
  for (const std::string& line : rows_top_first) {
    std::istringstream in(line);
    std::vector<std::string> row;
    for (std::string token; in >> token;) row.push_back(token);
    cells.push_back(row);
  }
  int rows = static_cast<int>(cells.size());
  int columns = static_cast<int>(cells[0].size());
  LevelLayout layout;
  layout.name = "fixture";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::string& token = cells[r][c];
      if (token == ".") continue;
      LayoutPiece piece;
      piece.type = kTypes.at(token[0]);
      int dir = token[1] - '0';
      piece.rotation = DegreesFromDirection(dir);
      if (token.size() > 3 && token[2] == 'k') piece.kind = token[3] - '0';
      auto [x, y] = LayoutCellCentre(2.5f, columns, rows, c, rows - 1 - r);
      piece.x = x;
      piece.y = y;
      layout.pieces.push_back(piece);
    }
  }
  // A drawing that leaves its outer rows or columns empty would shrink the board and move
  // its edges; catch that here rather than test the wrong board.
  EXPECT_EQ(LayoutGridSize(layout), (std::array<int, 2>{columns, rows}));
  return layout;
}

struct Case {
  const char* what;
  std::vector<std::string> board;
  SolveStatus status;
  int solutions;
  int taps;
  bool start_solved;
};

void ExpectCase(const Case& c) {
  SCOPED_TRACE(c.what);
  LevelLayout layout = Draw(c.board);
  SolveResult r = SolveLayout(layout);
  ASSERT_EQ(r.status, c.status) << r.error;
  EXPECT_EQ(r.start_solved, c.start_solved);
  if (c.status != SolveStatus::kSolved) return;
  EXPECT_EQ(r.solutions, c.solutions);
  EXPECT_EQ(r.taps_needed, c.taps);
  // The reported rotations are a solution and cost exactly the reported taps.
  FlowResult flow = FlowLayout(layout, r.directions);
  EXPECT_TRUE(flow.all_destinations_wet);
  std::vector<int> start = StartDirections(layout);
  int sum = 0;
  for (std::size_t i = 0; i < start.size(); ++i) {
    EXPECT_EQ((start[i] + r.taps[i]) % 4, r.directions[i]) << "piece " << i;
    sum += r.taps[i];
  }
  EXPECT_EQ(sum, r.taps_needed);
}

TEST(Solver, StraightBetweenSourceAndDestination) {
  const std::vector<Case> cases = {
      {"straight turned across", {"S2 I1 D0"}, SolveStatus::kSolved, 1, 1, false},
      {"straight already open", {"S2 I0 D0"}, SolveStatus::kSolved, 1, 0, true},
      {"straight upside down is the same straight", {"S2 I2 D0"}, SolveStatus::kSolved, 1, 0, true},
      {"second kind of straight", {"S2 H3 D0"}, SolveStatus::kSolved, 1, 1, false},
      {"source a quarter turn past its place needs three taps",
       {"S3 I0 D0"},
       SolveStatus::kSolved,
       1,
       3,
       false},
      {"destination and source both turned", {"S1 I0 D3"}, SolveStatus::kSolved, 1, 2, false},
      {"a bend cannot go straight", {"S2 L0 D0"}, SolveStatus::kUnsolvable, 0, 0, false},
  };
  for (const Case& c : cases) ExpectCase(c);
}

TEST(Solver, TwoPipePiecesKeepTheirPipesApart) {
  const std::vector<Case> cases = {
      {"crossing carries two streams across each other",
       {".  S3 .", "S1 X1 D0", ".  D1 ."},
       SolveStatus::kSolved,
       1,
       1,
       false},
      {"crossing does not turn water",
       {"S2 X0 .", ".  D1 ."},
       SolveStatus::kUnsolvable,
       0,
       0,
       false},
      {"four-way cross does turn water", {"S2 +0 .", ".  D1 ."}, SolveStatus::kSolved, 1, 0, true},
      {"double bend turns water", {"S2 W0 .", ".  D1 ."}, SolveStatus::kSolved, 1, 1, false},
      {"double bend does not pass water between its bends",
       {"S2 W0 D0"},
       SolveStatus::kUnsolvable,
       0,
       0,
       false},
      // Either pairing of the two bends sends each stream to a destination.
      {"double bend carries two streams",
       {".  D3 .", "S2 W0 S0", ".  D1 ."},
       SolveStatus::kSolved,
       2,
       0,
       true},
  };
  for (const Case& c : cases) ExpectCase(c);
}

TEST(Solver, BoardEdgeAndEmptyCellsShutOpenings) {
  const std::vector<Case> cases = {
      // Facing the left edge does not come round to the right edge.
      {"no wrap from edge to edge", {"S0 . D2"}, SolveStatus::kUnsolvable, 0, 0, false},
      {"an empty cell carries nothing", {"S2 . I0 D0"}, SolveStatus::kUnsolvable, 0, 0, false},
      // On a one-column board both side openings of the double bend face the edge; the
      // water that leaves its upper bend there must not come back into its lower bend.
      {"double bend on the edge keeps its bends apart",
       {"S3", "W0", "D1"},
       SolveStatus::kUnsolvable,
       0,
       0,
       false},
  };
  for (const Case& c : cases) ExpectCase(c);
}

TEST(Solver, SolutionsAreCountedByTheirWetNetwork) {
  // The same board with different middle pieces: a straight, a crossing and a four-way cross
  // open the same sides however they are turned, a junction has two ways to carry the stream.
  const std::vector<Case> cases = {
      {"straight", {"S2 I1 D0"}, SolveStatus::kSolved, 1, 1, false},
      {"second straight", {"S2 H0 D0"}, SolveStatus::kSolved, 1, 0, true},
      {"crossing", {"S2 X2 D0"}, SolveStatus::kSolved, 1, 0, true},
      {"four-way cross", {"S2 +3 D0"}, SolveStatus::kSolved, 1, 0, true},
      {"junction, spare arm up or down", {"S2 T0 D0"}, SolveStatus::kSolved, 2, 1, false},
      // Pieces the water never reaches do not make new solutions, however they are turned.
      {"untouched bends", {"S2 I0 D0", "L0 L1 L2"}, SolveStatus::kSolved, 1, 0, true},
      // The four-way cross the stream passes also pours into the bend below it, which can
      // be turned away (dry), or catch the water and open to the left or to the right: three
      // different wet networks.
      {"water spills into a neighbour", {"S2 +0 D0", ".  L0 ."}, SolveStatus::kSolved, 3, 0, true},
  };
  for (const Case& c : cases) ExpectCase(c);
}

TEST(Solver, FewestTapsLeaveOtherPiecesAlone) {
  // Two routes from the top-left source to the bottom-right destination: right then down,
  // or down then right. The first costs 3 taps (its bend turned), the second 4 (the source
  // once, the destination three times); the bend of the second route stays as it is.
  LevelLayout layout = Draw({"S2 L0", "L1 D1"});
  SolveResult r = SolveLayout(layout);
  ASSERT_TRUE(r.solvable());
  EXPECT_EQ(r.solutions, 2);
  EXPECT_EQ(r.taps_needed, 3);
  EXPECT_EQ(r.taps, (std::vector<int>{0, 3, 0, 0}));
  LayoutSolution record = ToLayoutSolution(layout, r);
  ASSERT_EQ(record.taps.size(), 1u);
  EXPECT_EQ(record.taps[0].column, 1);
  EXPECT_EQ(record.taps[0].row, 1);
  EXPECT_EQ(record.taps[0].taps, 3);
  EXPECT_EQ(record.taps_needed, 3);
  EXPECT_EQ(record.solutions, 2);
  // The water reaches the three pieces of the first route only.
  EXPECT_EQ(r.wet_pieces, 3);
  EXPECT_EQ(r.wet, (std::vector<int>{1, 1, 0, 1}));
}

TEST(Solver, RecordedTapsReplayToTheSolution) {
  LevelLayout layout = Draw({".  S3 D0", "S0 X0 L2", ".  D2 ."});
  SolveResult r = SolveLayout(layout);
  ASSERT_TRUE(r.solvable()) << r.error;
  LayoutSolution record = ToLayoutSolution(layout, r);
  TapsResult replay = DirectionsAfterTaps(layout, record.taps);
  ASSERT_TRUE(replay.directions) << replay.error;
  EXPECT_EQ(*replay.directions, r.directions);
  EXPECT_TRUE(FlowLayout(layout, *replay.directions).all_destinations_wet);
  EXPECT_FALSE(FlowLayout(layout, StartDirections(layout)).all_destinations_wet);

  TapsResult wrong_cell = DirectionsAfterTaps(layout, {{0, 2, 1}});
  EXPECT_FALSE(wrong_cell.directions);
  EXPECT_NE(wrong_cell.error.find("solution.taps[0]: no piece in cell (0, 2)"), std::string::npos)
      << wrong_cell.error;
  TapsResult negative = DirectionsAfterTaps(layout, {{1, 2, -1}});
  EXPECT_NE(negative.error.find("must not be negative"), std::string::npos) << negative.error;
}

TEST(Solver, FlowMixesOnlyDifferentColouredKinds) {
  struct MixCase {
    const char* what;
    std::vector<std::string> board;
    bool mix;
  };
  // Two sources pour into a junction that feeds one destination.
  const std::vector<MixCase> cases = {
      {"kinds 1 and 2 meet", {"S2k1 T3 S0k2", ".    D1 ."}, true},
      {"kinds 1 and 1 meet", {"S2k1 T3 S0k1", ".    D1 ."}, false},
      {"plain water and kind 2 meet", {"S2k0 T3 S0k2", ".    D1 ."}, false},
      {"kinds 1 and 3 meet", {"S2k1 T3 S0k3", ".    D1 ."}, true},
      {"kind 2 turned away", {"S2k1 T3 S1k2", ".    D1 ."}, false},
  };
  for (const MixCase& c : cases) {
    SCOPED_TRACE(c.what);
    LevelLayout layout = Draw(c.board);
    FlowResult flow = FlowLayout(layout, StartDirections(layout));
    ASSERT_TRUE(flow.error.empty()) << flow.error;
    EXPECT_TRUE(flow.all_destinations_wet);
    EXPECT_EQ(flow.kinds_mix, c.mix);
  }
}

TEST(Solver, BadLayoutsAreRefusedWithTheReason) {
  struct BadCase {
    const char* what;
    LevelLayout layout;
    std::string error;
  };
  auto with = [](std::vector<std::string> board, auto change) {
    LevelLayout layout = Draw(board);
    change(layout);
    return layout;
  };
  const std::vector<BadCase> cases = {
      {"six sources", Draw({"S0 S0 S0", "S0 S0 S0", "D0 .  ."}), "6 water sources"},
      {"ten destinations", Draw({"S0 D0 D0 D0 D0 D0", "D0 D0 D0 D0 D0 ."}), "10 destinations"},
      {"no destination", Draw({"S2 I0"}), "no destination"},
      {"off a cell centre", with({"S2 I0 D0"}, [](LevelLayout& l) { l.pieces[1].x += 0.5f; }),
       "pieces[1]: not at a cell centre"},
      {"two pieces in one cell",
       with({"S2 I0 D0"}, [](LevelLayout& l) { l.pieces[1].x = l.pieces[2].x; }),
       "pieces[2]: second piece in cell (2, 0)"},
      {"unknown type", with({"S2 I0 D0"}, [](LevelLayout& l) { l.pieces[1].type = 9; }),
       "pieces[1].type: unknown piece type 9"},
      {"board too wide", Draw({"S2 I0 I0 I0 I0 I0 D0"}), "grid 7 x 1 is larger"},
      {"rotation off the quarter turns",
       with({"S2 I0 D0"}, [](LevelLayout& l) { l.pieces[0].rotation = 45; }),
       "pieces[0].rotation: must be a multiple of 90"},
      {"position not a number",
       with({"S2 I0 D0"}, [](LevelLayout& l) { l.pieces[2].y = std::nanf(""); }),
       "pieces[2]: position must be finite"},
      {"piece far away", with({"S2 I0 D0"}, [](LevelLayout& l) { l.pieces[2].x = 1e30f; }),
       "pieces[2]: outside any board"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    SolveResult r = SolveLayout(c.layout);
    EXPECT_EQ(r.status, SolveStatus::kBadLayout);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("layout \"fixture\""), std::string::npos) << r.error;
    EXPECT_FALSE(FlowLayout(c.layout, StartDirections(c.layout)).error.empty());
  }
  LevelLayout fine = Draw({"S2 I0 D0"});
  EXPECT_NE(FlowLayout(fine, {0, 0}).error.find("2 directions for 3 pieces"), std::string::npos);
  EXPECT_NE(FlowLayout(fine, {0, 4, 0}).error.find("directions[1]: 4 is not 0 to 3"),
            std::string::npos);
}

TEST(Solver, StopsAtItsBounds) {
  // A full board of bends and junctions has a great many wet networks.
  LevelLayout layout = Draw({"S2 L0 T1 L2 T3 L0", "L1 T2 L3 T0 L1 L2", "T3 L0 T1 L2 T3 L0",
                             "L1 T2 L3 T0 L1 L2", "T3 L0 T1 L2 T3 L0", "L1 T2 L3 T0 L1 D2"});
  SolveOptions tight;
  tight.max_steps = 50;
  SolveResult r = SolveLayout(layout, tight);
  EXPECT_EQ(r.status, SolveStatus::kTooLarge);
  EXPECT_NE(r.error.find("search too large"), std::string::npos) << r.error;
  EXPECT_FALSE(r.stopped);

  // Stopped from outside (an editor whose board changed): it ends at the next progress call.
  std::atomic<bool> stop{false};
  SolveOptions stoppable;
  stoppable.max_steps = 1'000'000'000;
  stoppable.stop = &stop;
  std::int64_t calls = 0;
  stoppable.progress = [&](std::int64_t) {
    if (++calls == 2) stop = true;
  };
  SolveResult stopped = SolveLayout(layout, stoppable);
  EXPECT_EQ(stopped.status, SolveStatus::kTooLarge);
  EXPECT_TRUE(stopped.stopped);
  EXPECT_EQ(stopped.steps, 2 * kProgressSteps);

  SolveOptions first_few;
  first_few.stop_after_solutions = 2;
  SolveResult capped = SolveLayout(layout, first_few);
  ASSERT_TRUE(capped.solvable()) << capped.error;
  EXPECT_TRUE(capped.solutions_capped);
  EXPECT_EQ(capped.solutions, 3);
  EXPECT_TRUE(FlowLayout(layout, capped.directions).all_destinations_wet);
}

// ---------------------------------------------------------------------------------------------
// Brute force: every rotation of every piece of small random boards, with its own model of the
// pieces written from the connection table, compared with the solver.

// Open sides of each pipe of a piece at direction d, straight from the piece table.
std::vector<std::set<int>> ReferencePipes(int type, int d) {
  auto side = [d](int k) { return (d + k) % 4; };
  switch (type) {
    case kWaterSource:
    case kDestination:
      return {{side(0)}};
    case kBend:
      return {{side(0), side(1)}};
    case kStraight:
    case kStraightSecond:
      return {{side(0), side(2)}};
    case kCrossing:
      return {{side(0), side(2)}, {side(1), side(3)}};
    case kDoubleBend:
      return {{side(0), side(1)}, {side(2), side(3)}};
    case kJunction:
      return {{side(0), side(1), side(3)}};
    default:
      return {{0, 1, 2, 3}};
  }
}

struct Reference {
  int solutions = 0;
  int fewest_taps = -1;
};

Reference BruteForce(int columns, int rows, const std::vector<std::array<int, 4>>& pieces) {
  // pieces: column, row, type, start direction
  int n = static_cast<int>(pieces.size());
  std::vector<int> at(columns * rows, -1);
  for (int i = 0; i < n; ++i) at[pieces[i][0] + pieces[i][1] * columns] = i;
  static const int kDx[4] = {-1, 0, 1, 0};
  static const int kDy[4] = {0, 1, 0, -1};
  // The pipes of every piece at every direction, as side masks, once.
  std::vector<std::array<std::vector<int>, 4>> pipes(n);
  for (int i = 0; i < n; ++i) {
    for (int d = 0; d < 4; ++d) {
      for (const std::set<int>& pipe : ReferencePipes(pieces[i][2], d)) {
        int mask = 0;
        for (int side : pipe) mask |= 1 << side;
        pipes[i][d].push_back(mask);
      }
    }
  }
  std::set<std::vector<int>> networks;  // sorted piece * 16 + open sides of each wet pipe
  Reference ref;
  std::vector<int> dir(n, 0);
  for (int code = 0; code < (1 << (2 * n)); ++code) {
    for (int i = 0; i < n; ++i) dir[i] = code >> (2 * i) & 3;
    std::vector<int> wet(n, 0);  // bit per pipe
    std::vector<std::pair<int, int>> todo;
    for (int i = 0; i < n; ++i) {
      if (pieces[i][2] == kWaterSource) {
        wet[i] = 1;
        todo.push_back({i, 0});
      }
    }
    while (!todo.empty()) {
      auto [i, p] = todo.back();
      todo.pop_back();
      int mask = pipes[i][dir[i]][p];
      for (int k = 0; k < 4; ++k) {
        if (!(mask >> k & 1)) continue;
        int x = pieces[i][0] + kDx[k], y = pieces[i][1] + kDy[k];
        if (x < 0 || y < 0 || x >= columns || y >= rows || at[x + y * columns] < 0) continue;
        int j = at[x + y * columns];
        const std::vector<int>& other = pipes[j][dir[j]];
        for (int q = 0; q < static_cast<int>(other.size()); ++q) {
          if ((other[q] >> ((k + 2) % 4) & 1) && !(wet[j] >> q & 1)) {
            wet[j] |= 1 << q;
            todo.push_back({j, q});
          }
        }
      }
    }
    bool solved = true;
    for (int i = 0; i < n; ++i) {
      if (pieces[i][2] == kDestination && !wet[i]) solved = false;
    }
    if (!solved) continue;
    std::vector<int> network;
    for (int i = 0; i < n; ++i) {
      for (int q = 0; q < static_cast<int>(pipes[i][dir[i]].size()); ++q) {
        if (wet[i] >> q & 1) network.push_back(i * 16 + pipes[i][dir[i]][q]);
      }
    }
    std::sort(network.begin(), network.end());
    networks.insert(network);
    int taps = 0;
    for (int i = 0; i < n; ++i) taps += (dir[i] - pieces[i][3] + 4) % 4;
    if (ref.fewest_taps < 0 || taps < ref.fewest_taps) ref.fewest_taps = taps;
  }
  ref.solutions = static_cast<int>(networks.size());
  return ref;
}

TEST(Solver, AgreesWithBruteForceOnSmallBoards) {
  std::uint64_t state = 12345;
  auto next = [&state](int n) {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<int>((z ^ (z >> 31)) % static_cast<std::uint64_t>(n));
  };
  int solvable = 0, several = 0;
  for (int trial = 0; trial < 1000; ++trial) {
    int columns = 2 + next(2), rows = 2 + next(3);
    int n = std::min(3 + next(5), columns * rows);
    std::vector<int> free_cells(columns * rows);
    for (int i = 0; i < columns * rows; ++i) free_cells[i] = i;
    std::vector<std::array<int, 4>> pieces;
    LevelLayout layout;
    layout.name = "random";
    for (int i = 0; i < n; ++i) {
      int pick = next(static_cast<int>(free_cells.size()));
      int cell = free_cells[pick];
      free_cells.erase(free_cells.begin() + pick);
      int type = i == 0 ? kWaterSource : i == 1 ? kDestination : 2 + next(7);
      if (i >= 2 && next(6) == 0) type = next(2);  // now and then another source or bowl
      int start = next(4);
      pieces.push_back({cell % columns, cell / columns, type, start});
    }
    // The board is as large as its outermost pieces make it, so take the grid and the cells
    // the layout really has.
    for (const auto& p : pieces) {
      auto [x, y] = LayoutCellCentre(2.5f, columns, rows, p[0], p[1]);
      layout.pieces.push_back({p[2], x, y, DegreesFromDirection(p[3]), 0});
    }
    auto [real_columns, real_rows] = LayoutGridSize(layout);
    auto cells = PieceCells(layout);
    for (int i = 0; i < n; ++i) {
      pieces[i][0] = cells[i][0];
      pieces[i][1] = cells[i][1];
    }
    SCOPED_TRACE("trial " + std::to_string(trial) + ":\n" + WriteLevelLayout(layout));
    Reference ref = BruteForce(real_columns, real_rows, pieces);
    SolveResult r = SolveLayout(layout);
    if (ref.solutions == 0) {
      EXPECT_EQ(r.status, SolveStatus::kUnsolvable) << r.error;
      continue;
    }
    ++solvable;
    several += ref.solutions > 1;
    ASSERT_EQ(r.status, SolveStatus::kSolved) << r.error;
    EXPECT_EQ(r.solutions, ref.solutions);
    EXPECT_EQ(r.taps_needed, ref.fewest_taps);
    EXPECT_EQ(r.start_solved, ref.fewest_taps == 0);
    EXPECT_TRUE(FlowLayout(layout, r.directions).all_destinations_wet);
  }
  // The random boards must actually exercise the counting, not only the refusals.
  EXPECT_GT(solvable, 60);
  EXPECT_GT(several, 20);
}

}  // namespace
}  // namespace aquaturn::tools
