// The same layout, seed and touches give the identical water, step for step.
#include "game/board_fixture.h"
#include "game/water/particle_digest.h"

namespace aquaturn::testing {
namespace {

class DeterminismTest : public BoardTest {
 protected:
  std::uint64_t ParticleHash() { return ParticleDigest(board()); }

  // Two sources of different kinds whose streams meet at a junction and run into one bowl.
  // `profile`: the steps time their passes into the step profile.
  std::vector<std::uint64_t> Play(std::uint64_t seed, bool profile = false) {
    StartGame({Layout({Piece(0, -2.5f, 2.5f, 0, 1), Piece(7, 0, 2.5f, 0),
                       Piece(0, 2.5f, 2.5f, 180, 2), Piece(3, 0, 0, 0), Piece(1, 0, -2.5f, 270)})},
              seed);
    board()._profile_steps = profile;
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

// Timing the passes reads a clock and nothing else: the water is the same with the step profile
// on, and the profile gives every pass a time that adds up to the step.
TEST_F(DeterminismTest, TheStepProfileChangesNoParticleAndAddsUpToTheStep) {
  std::vector<std::uint64_t> plain = Play(5);
  EXPECT_EQ(board()._step_profile.step, 0.0f) << "nothing is timed while profiling is off";
  std::vector<std::uint64_t> profiled = Play(5, true);
  EXPECT_EQ(plain, profiled);
  const StepProfile& p = board()._step_profile;
  float sum = 0;
  for (float StepProfile::*pass : StepProfile::kFields) {
    EXPECT_GE(p.*pass, 0.0f);
    sum += p.*pass;
  }
  EXPECT_GT(p.step, 0.0f);
  EXPECT_GT(p.contacts, 0.0f) << "the water touches: its contacts take some time";
  EXPECT_NEAR(sum, p.step, 1e-3f * p.step + 1e-3f);
}

}  // namespace
}  // namespace aquaturn::testing
