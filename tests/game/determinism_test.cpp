// The same layout, seed and touches give the identical water, step for step.
#include <cstring>

#include "game/board_fixture.h"

namespace aquaturn::testing {
namespace {

class DeterminismTest : public BoardTest {
 protected:
  // FNV-1a over the state of every particle slot handed out so far.
  std::uint64_t ParticleHash() {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t n) {
      const auto* p = static_cast<const unsigned char*>(data);
      for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    for (int i = 0; i < board()._number_of_balls; ++i) {
      const Ball& b = board()._balls[static_cast<std::size_t>(i)];
      mix(&b._enabled, sizeof b._enabled);
      mix(&b._position, sizeof b._position);
      mix(&b._position_z, sizeof b._position_z);
      mix(&b._velocity, sizeof b._velocity);
      mix(&b._radius, sizeof b._radius);
      mix(&b._ball_type, sizeof b._ball_type);
      mix(&b._grid, sizeof b._grid);
    }
    mix(&board()._number_of_balls, sizeof(int));
    return h;
  }

  // Two sources of different kinds whose streams meet at a junction and run into one bowl.
  std::vector<std::uint64_t> Play(std::uint64_t seed) {
    StartGame({Layout({Piece(0, -2.5f, 2.5f, 0, 1), Piece(7, 0, 2.5f, 0), Piece(0, 2.5f, 2.5f, 180, 2),
                       Piece(3, 0, 0, 0), Piece(1, 0, -2.5f, 270)})},
              seed);
    board()._pipe_type_ball_count[1] = 120;  // the bowl never fills: the level stays in play
    std::vector<std::uint64_t> hashes;
    Tap(-2.5f, 2.5f);
    Tap(-2.5f, 2.5f);  // the left source now pours right
    Tap(0, 0);         // the straight stands up
    for (int k = 0; k < 30; ++k) {
      Steps(10);
      hashes.push_back(ParticleHash());
    }
    return hashes;
  }
};

TEST_F(DeterminismTest, SameSeedAndTouchesGiveTheSameParticlesEveryStep) {
  std::vector<std::uint64_t> first = Play(5);
  int in_play = board()._number_of_enabled_balls;
  std::vector<std::uint64_t> again = Play(5);
  EXPECT_GT(in_play, 20) << "water must be flowing for the hash to mean anything";
  EXPECT_EQ(first, again);
  std::vector<std::uint64_t> other = Play(6);
  EXPECT_NE(first.back(), other.back()) << "the seed reaches the emission";
}

}  // namespace
}  // namespace aquaturn::testing
