// The recorded plays give the same water, to the last bit, when the step's loops run on several
// threads in small ranges: the ranges' order and cut change nothing.
#include <gtest/gtest.h>

#include <string>

#include "game/golden_plays.h"
#include "game/small_ranges.h"

namespace aquaturn::golden {
namespace {

struct ThreadedPlay {
  const GoldenPlay* play;
  int threads;
  int grain;  // particles per range at most
};

std::vector<ThreadedPlay> ThreadedPlays() {
  std::vector<ThreadedPlay> plays;
  for (const GoldenPlay& play : kPlays) {
    plays.push_back({&play, 3, 16});
    plays.push_back({&play, 4, 5});
  }
  return plays;
}

void PrintTo(const ThreadedPlay& c, std::ostream* os) {
  *os << c.play->what << ", " << c.threads << " threads";
}

class GoldenDigestThreadsTest : public ::testing::TestWithParam<ThreadedPlay> {};

TEST_P(GoldenDigestThreadsTest, ReproducesTheRecordedWater) {
  const ThreadedPlay& c = GetParam();
  testing::SmallRanges threads(c.threads, c.grain);
  ASSERT_EQ(threads.threads(), c.threads);
  PlayResult result = PlayDigests(*c.play,
                                  {std::string(AQUATURN_SOURCE_DIR) + "/data", AQUATURN_MASKS_DIR,
                                   std::string(AQUATURN_TEST_DATA) + "/plays"},
                                  &threads);
  ASSERT_EQ(result.status, 0) << result.error;
  EXPECT_EQ(FirstDifference(*c.play, result.digests), "");
  EXPECT_GT(threads.split_loops(), 0) << "no loop of the step was long enough to split";
}

INSTANTIATE_TEST_SUITE_P(Plays, GoldenDigestThreadsTest, ::testing::ValuesIn(ThreadedPlays()),
                         [](const auto& info) {
                           const GoldenPlay& play = *info.param.play;
                           return (play.record ? "Recorded" : "Level") +
                                  std::to_string(play.level) + "Threads" +
                                  std::to_string(info.param.threads);
                         });

}  // namespace
}  // namespace aquaturn::golden
