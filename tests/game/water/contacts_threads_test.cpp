// The contact pass on several threads: blocks of candidate tests and ranges of pair geometry
// give the water of one thread to the bit, also where a block lists more pairs than a batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/random.h"
#include "game/board_fixture.h"
#include "game/levels/full_board_layout.h"
#include "game/small_ranges.h"
#include "game/step_digest.h"

namespace aquaturn::testing {
namespace {

class ContactThreadsTest : public BoardTest {
 protected:
  // The full board's bottom two rows packed with every particle of the pool, of three kinds,
  // far closer than they can stay: dozens of partners each, so that the touching pairs of one
  // step fill several batches. The water's digest after each of 20 steps.
  std::vector<std::uint64_t> DenseWater(engine::ParallelFor* parallel_for, int* most_pairs) {
    GameData data = FixtureData({FullBoardLayout()});
    data.tuning.ADD_BALLS_DELAY_SECONDS = 1e9f;
    data.tuning._pipe_type_ball_count[1] = 120;  // bowls that never fill: the level stays in play
    StartGame(std::move(data), 1, parallel_for);
    engine::Random::InitState(11);
    if (!FillPoolOnTheBoard(2, [](int i) { return i % 3; })) {
      ADD_FAILURE() << "the pool refused a particle";
      return {};
    }
    std::vector<std::uint64_t> digests;
    *most_pairs = 0;
    for (int step = 0; step < 20; ++step) {
      board().PhysicsUpdate(0.02f);
      digests.push_back(WaterStateDigest(board()));
      int touches = 0;
      for (const int i : board()._water._slots_in_play)
        touches += board()._water._contact_scratch.touches[static_cast<std::size_t>(i)];
      *most_pairs = std::max(*most_pairs, touches / 2);
    }
    return digests;
  }
};

TEST_F(ContactThreadsTest, DenseWaterIsTheSameOnSeveralThreads) {
  int pairs = 0;
  const std::vector<std::uint64_t> one = DenseWater(nullptr, &pairs);
  // More pairs than four blocks hold in their batches: blocks stop early and are tested again.
  ASSERT_GT(pairs, 4 * 4096);
  struct Case {
    int threads;
    int grain;  // at most, whatever the board asks for
  } cases[] = {{2, 1 << 20}, {3, 7}, {4, 64}, {5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads, ranges of at most " +
                 std::to_string(c.grain));
    SmallRanges threads(c.threads, c.grain);
    int pairs_here = 0;
    const std::vector<std::uint64_t> many = DenseWater(&threads, &pairs_here);
    ASSERT_EQ(many.size(), one.size());
    for (std::size_t k = 0; k < one.size(); ++k) {
      ASSERT_EQ(many[k], one[k]) << "the water first differs after step " << k + 1;
    }
    EXPECT_EQ(pairs_here, pairs);
    EXPECT_GT(threads.split_loops(), 0);
  }
}

}  // namespace
}  // namespace aquaturn::testing
