// Level links: every shipped layout travels in a link and back, and broken or hostile links are
// refused with a message naming the part and the fault.
#include "game/level_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/levels/solver.h"
#include "platform/common/game_data_files.h"

namespace aquaturn {
namespace {

// Packs fields six bits a character, as a link's writer would, so the tests can write boards
// that the encoder itself refuses to make.
class Bits {
 public:
  Bits& Put(unsigned long long v, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
      cur_ = (cur_ << 1) | ((v >> b) & 1);
      if (++n_ == 6) Flush();
    }
    return *this;
  }
  std::string Text() {
    while (n_ != 0) Put(0, 1);
    return text_;
  }

 private:
  void Flush() {
    text_ += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"[cur_];
    cur_ = 0;
    n_ = 0;
  }
  std::string text_;
  unsigned cur_ = 0;
  int n_ = 0;
};

struct RawPiece {
  int cell, type, direction, kind, spare;
};

std::string RawBoard(int columns, int rows, int hundredths, const std::vector<RawPiece>& pieces) {
  Bits b;
  b.Put(columns - 1, 3).Put(rows - 1, 3).Put(hundredths, 12).Put(pieces.size(), 6);
  for (const RawPiece& p : pieces) {
    b.Put(p.cell, 6).Put(p.type, 4).Put(p.direction, 2).Put(p.kind, 2).Put(p.spare, 4);
  }
  return "level=1." + b.Text();
}

// A source, a straight and a bowl in a row of three: the straight starts across.
LevelLayout Row() {
  LevelLayout l;
  l.pieces = {
      {kWaterSource, -2.5f, 0, 180, 1}, {kStraight, 0, 0, 90, 0}, {kDestination, 2.5f, 0, 0, 0}};
  return l;
}

TEST(LevelLinkTest, EveryShippedLayoutComesBackWithTheSameBoardAndVerdict) {
  for (int n = 1; n <= 100; ++n) {
    const std::string file = std::string(AQUATURN_SOURCE_DIR) + "/data/levels/" + LayoutFileName(n);
    LayoutReadResult read = ReadLevelLayout(file);
    ASSERT_TRUE(read.layout) << read.error;
    const LevelLayout& original = *read.layout;
    std::string error;
    const std::string link = EncodeLevelLink(original, nullptr, &error);
    ASSERT_FALSE(link.empty()) << file << ": " << error;
    EXPECT_LE(link.size(), 6u + 2 + 4 + 3 * 42) << file;
    LinkReadResult back = DecodeLevelLink("#" + link);
    ASSERT_TRUE(back.contents && back.contents->layout) << file << ": " << back.error;
    const LevelLayout& decoded = *back.contents->layout;
    EXPECT_EQ(decoded.cell_size, original.cell_size);
    EXPECT_EQ(LayoutGridSize(decoded), LayoutGridSize(original)) << file;
    ASSERT_EQ(decoded.pieces.size(), original.pieces.size());
    for (std::size_t i = 0; i < original.pieces.size(); ++i) {
      const LayoutPiece &a = original.pieces[i], &b = decoded.pieces[i];
      EXPECT_EQ(b.type, a.type);
      EXPECT_EQ(b.kind, a.kind);
      EXPECT_EQ(b.x, a.x);
      EXPECT_EQ(b.y, a.y);
      EXPECT_EQ(DirectionFromDegrees(b.rotation), DirectionFromDegrees(a.rotation));
    }
    SolveResult s1 = SolveLayout(original), s2 = SolveLayout(decoded);
    EXPECT_EQ(s2.solutions, s1.solutions) << file;
    EXPECT_EQ(s2.taps_needed, s1.taps_needed) << file;
    EXPECT_EQ(EncodeLevelLink(decoded, nullptr, &error), link) << file;
  }
}

TEST(LevelLinkTest, APlayComesBackTapForTapWithItsSeed) {
  LevelLayout layout = Row();
  LinkPlay play;
  play.seed = 0xFEDCBA9876543210ull & ((1ull << 60) - 1);
  play.taps = {{3, 1, 0}, {3, 1, 0}, {90, 0, 0}, {90 + 262143, 2, 0}};
  std::string error;
  const std::string link = EncodeLevelLink(layout, &play, &error);
  ASSERT_FALSE(link.empty()) << error;
  LinkReadResult back = DecodeLevelLink(link);
  ASSERT_TRUE(back.contents && back.contents->play) << back.error;
  EXPECT_EQ(*back.contents->play, play);

  // What a link cannot hold is refused when it is written, not when it is read.
  struct Bad {
    std::vector<LinkTap> taps;
    const char* error;
  };
  const Bad bad[] = {
      {{{0, 1, 0}}, "tap 1 at step 0 is out of order or too long after the one before"},
      {{{5, 1, 0}, {4, 1, 0}}, "tap 2 at step 4 is out of order or too long after the one before"},
      {{{5, 1, 0}, {5 + 262144, 1, 0}}, "is out of order or too long after the one before"},
      {{{5, 3, 0}}, "tap 1 is outside the board"},
  };
  for (const Bad& b : bad) {
    LinkPlay p{1, b.taps};
    error.clear();
    EXPECT_EQ(EncodeLinkPlay(layout, p, &error), "");
    EXPECT_NE(error.find(b.error), std::string::npos) << error;
  }
}

TEST(LevelLinkTest, BrokenAndHostileLinksAreRefusedWithWhatIsWrong) {
  std::string error;
  const std::string row = EncodeLevelBoard(Row(), &error);
  ASSERT_FALSE(row.empty()) << error;
  const RawPiece source{0, kWaterSource, 2, 1, 0}, bowl{2, kDestination, 0, 0, 0};
  struct Case {
    std::string link;
    const char* error;
  };
  const Case cases[] = {
      {std::string(20001, 'A'), "link: 20001 characters, longer than a level link can be (20000)"},
      {"#level", "link: \"level\": no value"},
      {"level=" + row + "&level=" + row, "link: level: given twice"},
      {"lvl=1.AAAA", "link: unknown part \"lvl\""},
      {"<script>=1", "link: unknown part \"?script?\""},
      {"level=AAAA", "link: level: must start with a version number and a dot (\"1.\")"},
      {"level=2.AAAA", "link: level: version 2 is not one this game reads (1)"},
      {"level=1.AA<AA", "link: level: character 5 is not a letter, digit, '-' or '_'"},
      {"level=1.AA", "link: level: 2 characters, too short for a board"},
      {RawBoard(7, 1, 250, {}), "link: level: grid 7 x 1 is larger than 6 x 7"},
      {RawBoard(3, 1, 20, {}), "link: level: cell size 20 hundredths is outside 50 .. 1000"},
      {RawBoard(3, 1, 250, {source, bowl}) + "AA",
       "link: level: 12 characters where 2 pieces take 10"},
      {RawBoard(3, 1, 250, {source, {3, kBend, 0, 0, 0}}),
       "link: level: piece 2: cell 3 is outside the 3 x 1 grid"},
      {RawBoard(3, 1, 250, {source, {1, 9, 0, 0, 0}}),
       "link: level: piece 2: unknown piece type 9"},
      {RawBoard(3, 1, 250, {source, {1, kBend, 0, 0, 4}}),
       "link: level: piece 2: unused bits are set (a newer link?)"},
      // From here on the layout loader and the board check speak, as they do for a file.
      {RawBoard(3, 1, 250, {source, bowl, {2, kBend, 0, 0, 0}}),
       "link: level: pieces[2]: second piece in cell (2, 0)"},
      {RawBoard(3, 1, 250, {source, {1, kBend, 0, 2, 0}, bowl}),
       "link: level: piece 2: only a water source has a water kind"},
      {RawBoard(3, 1, 250, {source, {1, kBend, 0, 0, 0}}),
       "link: level: layout \"Shared level\": no destination"},
      {"play=1.AAAAAAAAAAAA", "link: play: a play needs its level"},
      {"level=" + row + "&play=1.AAAAAAAAAAAB", "link: play: 12 characters where 1 taps take 16"},
      {"level=" + row + "&play=1.AAAAAAAAAAABAAAB", "link: play: tap 1: step 0 comes before"},
      {"level=" + row + "&play=1.AAAAAAAAAAABAABD", "link: play: tap 1: no piece at cell 3"},
      {"level=" + row + "&daily=2027-01-01", "link: daily: a link is a level or a daily puzzle"},
      {"daily=2027-02-29", "link: daily: 2027-02 has no day 29"},
      {"daily=27-1-1", "link: daily: a date is written YYYY-MM-DD"},
  };
  for (const Case& c : cases) {
    LinkReadResult r = DecodeLevelLink(c.link);
    EXPECT_FALSE(r.contents) << c.link;
    EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.link << "\n  gave: " << r.error;
    EXPECT_EQ(r.error.find('<'), std::string::npos) << r.error;
  }
}

TEST(LevelLinkTest, AnEmptyFragmentHoldsNothingAndADailyLinkItsDate) {
  LinkReadResult empty = DecodeLevelLink("#");
  ASSERT_TRUE(empty.contents);
  EXPECT_FALSE(empty.contents->layout);
  EXPECT_TRUE(empty.contents->daily.empty());
  LinkReadResult daily = DecodeLevelLink("#daily=2028-02-29");
  ASSERT_TRUE(daily.contents) << daily.error;
  EXPECT_EQ(daily.contents->daily, "2028-02-29");
}

TEST(LevelLinkTest, LayoutsALinkCannotCarryAreRefusedWhenWritten) {
  std::string error;
  LevelLayout odd = Row();
  odd.cell_size = 2.555f;
  for (LayoutPiece& p : odd.pieces) p.x = p.x / 2.5f * 2.555f;
  EXPECT_EQ(EncodeLevelBoard(odd, &error), "");
  EXPECT_NE(error.find("is not a whole number of hundredths"), std::string::npos) << error;
  LevelLayout dry = Row();
  dry.pieces.pop_back();
  EXPECT_EQ(EncodeLevelBoard(dry, &error), "");
  EXPECT_NE(error.find("no destination"), std::string::npos) << error;
}

}  // namespace
}  // namespace aquaturn
