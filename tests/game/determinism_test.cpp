// The same layout, seed and touches give the identical water, step for step.
#include "game/board_fixture.h"
#include "game/particle_digest.h"

namespace aquaturn::testing {
namespace {

class DeterminismTest : public BoardTest {
 protected:
  std::uint64_t ParticleHash() { return ParticleDigest(board()); }

  // Two sources of different kinds whose streams meet at a junction and run into one bowl.
  std::vector<std::uint64_t> Play(std::uint64_t seed) {
    StartGame({Layout({Piece(0, -2.5f, 2.5f, 0, 1), Piece(7, 0, 2.5f, 0),
                       Piece(0, 2.5f, 2.5f, 180, 2), Piece(3, 0, 0, 0), Piece(1, 0, -2.5f, 270)})},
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
  int in_play = board()._water._number_of_enabled_balls;
  std::vector<std::uint64_t> again = Play(5);
  EXPECT_GT(in_play, 20) << "water must be flowing for the hash to mean anything";
  EXPECT_EQ(first, again);
  std::vector<std::uint64_t> other = Play(6);
  EXPECT_NE(first.back(), other.back()) << "the seed reaches the emission";
}

}  // namespace
}  // namespace aquaturn::testing
