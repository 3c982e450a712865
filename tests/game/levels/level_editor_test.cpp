// The level editor's board: edits, the live check beside the cell, and layouts in and out.
#include "game/levels/level_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#include "file_bytes.h"
#include "game/level_link.h"
#include "game/levels/solver.h"
#include "platform/common/game_data_files.h"

namespace aquaturn {
namespace {

// Source, straight, bowl across the middle row of a 3 x 3 grid; the straight starts upright.
LevelEditor Row() {
  LevelEditor e(3, 3);
  e.Place(0, 1, kWaterSource);
  e.Turn(0, 1);
  e.Turn(0, 1);  // open to the right
  e.Place(1, 1, kStraight);
  e.Turn(1, 1);  // upright: one tap from the solution
  e.Place(2, 1, kDestination);
  return e;
}

TEST(LevelEditorTest, ADrawnLevelIsTheLayoutTheSolverProvesAndTheLinkCarries) {
  LevelEditor e = Row();
  EXPECT_TRUE(e.Check().empty());
  LevelLayout layout = e.ToLayout();
  ASSERT_EQ(layout.pieces.size(), 3u);
  EXPECT_EQ(layout.pieces[0].kind, 1);  // a new source pours coloured water
  SolveResult s = SolveLayout(layout);
  ASSERT_TRUE(s.solvable()) << s.error;
  EXPECT_EQ(s.taps_needed, 1);
  EXPECT_EQ(s.solutions, 1);
  std::string error;
  LinkReadResult back = DecodeLevelLink(EncodeLevelLink(layout, nullptr, &error));
  ASSERT_TRUE(back.contents && back.contents->layout) << back.error << error;
  std::optional<LevelEditor> again = LevelEditor::FromLayout(*back.contents->layout, &error);
  ASSERT_TRUE(again) << error;
  // The empty rows above and below are no part of a level: it comes back as 3 x 1.
  EXPECT_EQ(again->columns(), 3);
  EXPECT_EQ(again->rows(), 1);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(again->At(c, 0), e.At(c, 1)) << c;
  std::string a, b;
  EXPECT_EQ(EncodeLevelBoard(again->ToLayout(), &a), EncodeLevelBoard(layout, &b));
}

TEST(LevelEditorTest, EditsOutsideTheGridOrOutOfRangeChangeNothing) {
  LevelEditor e = Row();
  struct Case {
    const char* what;
    bool done;
  };
  const Case cases[] = {
      {"place outside", e.Place(3, 0, kBend)},
      {"place below", e.Place(0, -1, kBend)},
      {"unknown type", e.Place(0, 0, kPipeTypeCount)},
      {"turn an empty cell", e.Turn(0, 0)},
      {"remove an empty cell", e.Remove(2, 2)},
      {"kind of a straight", e.SetKind(1, 1, 2)},
      {"kind 4", e.SetKind(0, 1, 4)},
      {"shrink over a piece", e.Resize(2, 3)},
      {"grid of 7 columns", e.Resize(7, 3)},
      {"grid of 8 rows", e.Resize(3, 8)},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.done) << c.what;
  EXPECT_EQ(e.columns(), 3);
  EXPECT_TRUE(e.Check().empty());
  EXPECT_TRUE(e.Resize(6, 7));
  EXPECT_TRUE(e.Place(5, 6, kFourWay));
  EXPECT_TRUE(e.Remove(5, 6));
  EXPECT_TRUE(e.Resize(3, 2));
}

TEST(LevelEditorTest, TheLiveCheckSpeaksBesideTheCellWithTheLoadersWords) {
  // Six sources: the sixth is refused where it stands, as the loader refuses a file.
  LevelEditor crowded(6, 2);
  for (int c = 0; c < 6; ++c) crowded.Place(c, 1, kWaterSource);
  crowded.Place(0, 0, kDestination);
  std::vector<EditorNote> notes = crowded.Check();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].column, 5);
  EXPECT_EQ(notes[0].row, 1);
  EXPECT_EQ(notes[0].text,
            "level: pieces[5].type: water source number 6: the board takes at most 5");

  // No bowl: the board's rule, about the whole board.
  LevelEditor dry(3, 1);
  dry.Place(0, 0, kWaterSource);
  notes = dry.Check();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].column, -1);
  EXPECT_NE(notes[0].text.find("no destination"), std::string::npos) << notes[0].text;

  // Ten bowls: the tenth.
  LevelEditor bowls(5, 3);
  bowls.Place(0, 2, kWaterSource);
  for (int i = 0; i < 10; ++i) bowls.Place(i % 5, i / 5, kDestination);
  notes = bowls.Check();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].column, 4);
  EXPECT_EQ(notes[0].row, 0);
  EXPECT_NE(notes[0].text.find("destination number 10"), std::string::npos) << notes[0].text;
}

TEST(LevelEditorTest, EveryShippedLayoutComesInAndGoesOutTheSame) {
  for (int n : {1, 9, 51, 89, 96, 99}) {
    LayoutReadResult read =
        ReadLevelLayout(std::string(AQUATURN_SOURCE_DIR) + "/data/levels/" + LayoutFileName(n));
    ASSERT_TRUE(read.layout) << read.error;
    std::string error;
    std::optional<LevelEditor> e = LevelEditor::FromLayout(*read.layout, &error);
    ASSERT_TRUE(e) << error;
    EXPECT_TRUE(e->Check().empty()) << n;
    // The same pieces at the same places, turned the same way (the editor lists them by rows).
    auto pieces = [](const LevelLayout& l) {
      std::vector<std::array<float, 5>> out;
      for (const LayoutPiece& p : l.pieces) {
        out.push_back({p.y, p.x, static_cast<float>(p.type),
                       static_cast<float>(DirectionFromDegrees(p.rotation)),
                       static_cast<float>(p.kind)});
      }
      std::sort(out.begin(), out.end());
      return out;
    };
    EXPECT_EQ(pieces(e->ToLayout()), pieces(*read.layout)) << n;
    // Not edited, it goes out as the file it came from; edited, under its own name, unsolved.
    const std::string file = aquaturn::test::Slurp(std::string(AQUATURN_SOURCE_DIR) +
                                                   "/data/levels/" + LayoutFileName(n));
    EXPECT_EQ(WriteLevelLayout(e->ToLayout()), file) << n;
    EXPECT_TRUE(e->unedited_import());
    const LayoutPiece& first = read.layout->pieces[0];
    auto [c, r] = LayoutCell(*read.layout, first);
    ASSERT_TRUE(e->Turn(c, r));
    EXPECT_FALSE(e->unedited_import());
    EXPECT_EQ(e->ToLayout().name, read.layout->name);
    EXPECT_FALSE(e->ToLayout().solution);
  }
}

}  // namespace
}  // namespace aquaturn
