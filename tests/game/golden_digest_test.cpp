// Recorded plays of real layouts give the same water, to the last bit, on every build.
//
// The plays and their constant digests are in golden_plays.h, shared with the browser build's
// program that plays them under node.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/golden_plays.h"

namespace aquaturn::golden {

void PrintTo(const GoldenPlay& play, std::ostream* os) { *os << play.what; }

namespace {

class GoldenDigestTest : public ::testing::TestWithParam<GoldenPlay> {};

TEST_P(GoldenDigestTest, ReproducesTheRecordedWater) {
  const GoldenPlay& play = GetParam();
  PlayResult result =
      PlayDigests(play, {std::string(AQUATURN_SOURCE_DIR) + "/data", AQUATURN_MASKS_DIR,
                         std::string(AQUATURN_TEST_DATA) + "/plays"});
  ASSERT_EQ(result.status, 0) << result.error;
  EXPECT_EQ(FirstDifference(play, result.digests), "");
}

INSTANTIATE_TEST_SUITE_P(Plays, GoldenDigestTest, ::testing::ValuesIn(kPlays),
                         [](const auto& info) {
                           return (info.param.record ? "Recorded" : "Level") +
                                  std::to_string(info.param.level);
                         });

// The comparison both builds report through: it names the first step that differs, and a play
// cut short or run on is a difference too, never agreement over the shorter list.
TEST(GoldenDigestCompare, NamesTheFirstDifference) {
  const GoldenPlay play{"a play", 1, 3, 1, {0x1, 0x2, 0x3}};
  struct Case {
    std::vector<std::uint64_t> got;
    std::string names;  // "" when the digests agree
  } cases[] = {
      {{0x1, 0x2, 0x3}, ""},
      {{0x1, 0x9, 0x8}, "a play: the water first differs after step 100"},
      {{0x7, 0x2, 0x3}, "a play: the water first differs after step 50"},
      {{0x1, 0x2}, "a play: 2 digests taken, 3 expected"},
      {{0x1, 0x2, 0x3, 0x4}, "a play: 4 digests taken, 3 expected"},
      {{}, "a play: 0 digests taken, 3 expected"},
  };
  for (const Case& c : cases) {
    std::string report = FirstDifference(play, c.got);
    if (c.names.empty()) {
      EXPECT_EQ(report, "");
    } else {
      EXPECT_EQ(report.rfind(c.names, 0), 0u) << report;
    }
  }
}

}  // namespace
}  // namespace aquaturn::golden
