// Particle motion: velocity update, straight moves, crossing depths and the bowl inlet.
#include <cmath>

#include "engine/render_components.h"
#include "game/board_fixture.h"

namespace aquaturn::testing {
namespace {

using engine::Vec2;

class MotionTest : public BoardTest {
 protected:
  // Starts a layout and empties the pool, so that the test's particles are the only ones.
  void Start(const std::string& layout) {
    StartGame({layout});
    EmptyPool();
    board()._max_ball_velocity = 1000;
    board().BALL_FRICTION = 1;
  }
  Ball& Put(int slot, Vec2 position, Vec2 velocity, Grid grid, float z = 0) {
    return PlaceBall(slot, position, velocity, grid, z);
  }
  int Fills(int x, int y) {
    return PieceAt(x, y)->_rotating_object->GetComponent<engine::Animator>()->fired("Fill");
  }
};

TEST_F(MotionTest, VelocityTakesTheForceThenTheSpeedLimitThenFriction) {
  struct Case {
    const char* name;
    Vec2 velocity, force;
    float max_speed, friction;
    Vec2 expected;
  };
  const Case cases[] = {
      // 1 + 50 x 0.02 = 2 is under the limit; friction halves it.
      {"under the limit", {1, 0}, {50, 0}, 5, 0.5f, {1, 0}},
      // The force alone takes it to 10, over the limit of 2: clamped, then friction.
      {"pushed over the limit", {0, 0}, {0, 500}, 2, 0.5f, {0, 1}},
      // Speed 50 in direction (0.6, 0.8) ends at exactly limit x friction = 4.5.
      {"already too fast", {30, 40}, {0, 0}, 5, 0.9f, {2.7f, 3.6f}},
      {"exactly at the limit", {3, 4}, {0, 0}, 5, 1, {3, 4}},
  };
  Start(Layout({Piece(3, 0, 0, 0)}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board()._max_ball_velocity = c.max_speed;
    board().BALL_FRICTION = c.friction;
    Ball& b = Put(0, {0, 0}, c.velocity, {0, 0, 0});
    b._force = c.force;
    board().BallPhysicsUpdate(kDt);
    EXPECT_VEC_NEAR(b._velocity, c.expected.x, c.expected.y, 1e-5f);
    // The move uses the velocity after friction.
    EXPECT_VEC_NEAR(b._position, c.expected.x * kDt, c.expected.y * kDt, 1e-6f);
  }
}

TEST_F(MotionTest, OrdinaryPipesAndEmptyCellsMoveStraightAtTheSlotDepth) {
  // Three cells, the middle one empty.
  Start(Layout({Piece(3, -2.5f, 0, 0), Piece(3, 2.5f, 0, 0)}));
  Ball& in_pipe = Put(0, {-2.5f, 0}, {1, 2}, {0, 0, 0}, 0.7f);
  Ball& in_empty = Put(1000, {0, 0}, {-1, 0}, {1, 0, 0}, -0.3f);
  board().BallPhysicsUpdate(kDt);
  EXPECT_VEC_NEAR(in_pipe._position, -2.48f, 0.04f, 1e-6f);
  EXPECT_FLOAT_EQ(in_pipe._position_z, 0);
  EXPECT_VEC_NEAR(in_empty._position, -0.02f, 0, 1e-6f);
  EXPECT_FLOAT_EQ(in_empty._position_z, 0.01f);  // slot 1000 x 0.00001
}

TEST_F(MotionTest, InletDriftsTowardsTheCentreAndRisesWithoutChangingTheVelocity) {
  // The particle sits 0.5 from the centre towards the inlet (A = 0.3) and 0.1 across, moving
  // inwards at 1 and across at 0.5, in the frame of the destination's rotation.
  struct Case {
    float rotation_degrees;
    Vec2 e;  // from the inlet opening into the piece
    bool won;
    float along_after;
  };
  // Playing: B = 2A = 0.6, drift 20 x 0.6 / sqrt(1.36) = 10.2899;
  //   along = -0.5 + (1 + 10.2899 x 0.02) x 0.02 = -0.475884.
  // Won: B = A + 1 = 1.3, drift 200 x 1.3 / sqrt(2.69) = 158.5248; along = -0.416590.
  const Case cases[] = {
      {0, {1, 0}, false, -0.475884f},     // inlet on the left
      {270, {0, -1}, false, -0.475884f},  // inlet at the top
      {180, {-1, 0}, false, -0.475884f},  // inlet on the right
      {90, {0, 1}, false, -0.475884f},    // inlet at the bottom
      {0, {1, 0}, true, -0.416590f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rotation_degrees << (c.won ? " won" : " playing"));
    Start(Layout({Piece(1, 0, 0, c.rotation_degrees)}));
    board().DESTINATION_PIPE_BOWL_BALLS = 20;
    if (c.won) board()._completion._win_status = WinStatus::Win;
    const Vec2 across{-c.e.y, c.e.x};
    const Vec2 velocity = c.e * 1.0f + across * 0.5f;
    Ball& b = Put(7, c.e * -0.5f + across * 0.1f, velocity, {0, 0, 0});
    board().BallPhysicsUpdate(kDt);
    const Vec2 expected = c.e * c.along_after + across * 0.11f;
    EXPECT_VEC_NEAR(b._position, expected.x, expected.y, 2e-6f);
    EXPECT_VEC_NEAR(b._velocity, velocity.x, velocity.y, 1e-6f);
    // Depth from the position before the move: 16 x 0.3^5 x 2.5 = 0.0972, plus slot 7's offset.
    EXPECT_NEAR(b._position_z, 0.0972f + 0.00007f, 1e-6f);
    EXPECT_EQ(Fills(0, 0), 0);
  }
}

TEST_F(MotionTest, ParticleAtTheCentreEntersTheBowlOnceAtTheNextArrivalDepth) {
  struct Case {
    int next_z;
    float depth;  // h + 0.03 - next_z x 0.00001
    int next_z_after;
  };
  const Case cases[] = {{0, 1.28f, 1}, {7, 1.27993f, 8}, {2999, 1.25001f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next_z);
    Start(Layout({Piece(1, 0, 0, 0)}));
    board().DESTINATION_PIPE_BOWL_BALLS = 20;
    PieceAt(0, 0)->_number_of_bowl_balls = 19;  // one place left
    PieceAt(0, 0)->_next_z = c.next_z;
    Ball& b = Put(5, {0, 0}, {0.5f, 0}, {0, 0, 0}, 0.5f);
    board().BallPhysicsUpdate(kDt);
    EXPECT_NEAR(b._position_z, c.depth, 1e-6f);
    EXPECT_EQ(PieceAt(0, 0)->_next_z, c.next_z_after);
    EXPECT_EQ(Fills(0, 0), 1);
    EXPECT_TRUE(board()._fill_vibration);

    // In the bowl layer it moves freely and keeps its depth; no second arrival.
    board()._fill_vibration = false;
    const Vec2 before = b._position;
    board().BallPhysicsUpdate(kDt);
    EXPECT_VEC_NEAR(b._position, before.x + 0.01f, before.y, 1e-6f);
    EXPECT_NEAR(b._position_z, c.depth, 1e-6f);
    EXPECT_EQ(Fills(0, 0), 1);
    EXPECT_FALSE(board()._fill_vibration);
  }
}

TEST_F(MotionTest, ParticlesEnteringOneBowlInOneStepEachFillIt) {
  Start(Layout({Piece(1, 0, 0, 0)}));
  board().DESTINATION_PIPE_BOWL_BALLS = 20;
  PieceAt(0, 0)->_next_z = 3;
  Ball& first = Put(5, {0, 0}, {0.5f, 0}, {0, 0, 0}, 0.5f);
  Ball& second = Put(9, {0, 0}, {0.5f, 0}, {0, 0, 0}, 0.5f);
  board().BallPhysicsUpdate(kDt);
  // Each arrival is drawn a step of depth below the one before, and each shows the filling.
  EXPECT_NEAR(first._position_z, 1.28f - 3 * 0.00001f, 1e-6f);
  EXPECT_NEAR(second._position_z, 1.28f - 4 * 0.00001f, 1e-6f);
  EXPECT_EQ(PieceAt(0, 0)->_next_z, 5);
  EXPECT_EQ(Fills(0, 0), 2);
  board().BallPhysicsUpdate(kDt);
  EXPECT_EQ(Fills(0, 0), 2) << "shown once for each arrival, not again";
}

TEST_F(MotionTest, FullBowlHoldsItsInletBelowTheBowlUntilTheWin) {
  Start(Layout({Piece(1, 0, 0, 0)}));
  board().DESTINATION_PIPE_BOWL_BALLS = 20;
  PieceAt(0, 0)->_number_of_bowl_balls = 20;
  // The highest slot has the largest offset (0.01499): still capped to h - 0.02 + offset.
  Ball& b = Put(1499, {0, 0}, {0, 0}, {0, 0, 0});
  for (int step = 0; step < 3; ++step) {
    b._position = {0, 0};
    board().BallPhysicsUpdate(kDt);
    EXPECT_NEAR(b._position_z, 1.25f - 0.02f + 0.01499f, 1e-6f);
  }
  EXPECT_EQ(Fills(0, 0), 0);
  EXPECT_FALSE(board()._fill_vibration);

  // After the win a full bowl takes the water in.
  board()._completion._win_status = WinStatus::Win;
  b._position = {0, 0};
  board().BallPhysicsUpdate(kDt);
  EXPECT_GE(b._position_z, 1.25f);
  EXPECT_EQ(Fills(0, 0), 1);
  EXPECT_TRUE(board()._fill_vibration);
}

TEST_F(MotionTest, CrossingChannelsHumpAcrossEachOtherAtOppositeDepths) {
  // Both particles at 0.75 left of the centre. Along the left-right channel that is A = 0.2
  // (height (52 + 53) / 2 / 600 = 0.0875 cells); along the up-down channel it is the middle
  // (133 / 600 cells). Times the cell side 2.5: 0.21875 and 0.554167.
  struct Case {
    float rotation_degrees;
    float depth_slot0, depth_slot1;
  };
  const Case cases[] = {
      {0, -0.21875f, 0.554167f},    // first channel left-right, second up-down
      {270, -0.554167f, 0.21875f},  // a quarter turn: the channels swap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation_degrees);
    Start(Layout({Piece(4, 0, 0, c.rotation_degrees)}));
    Ball& first = Put(0, {-0.75f, 0}, {1, 2}, {0, 0, 0});
    Ball& second = Put(1, {-0.75f, 0}, {1, 2}, {0, 0, 1});
    board().BallPhysicsUpdate(0.1f);
    EXPECT_NEAR(first._position_z, c.depth_slot0, 1e-5f);
    EXPECT_NEAR(second._position_z, c.depth_slot1 + 0.00001f, 1e-5f);
    // Both channels move the particle with its own velocity (the slope is at most 0.0025, so
    // its shortening of the step is below a micrometre here) and leave the velocity alone.
    for (const Ball* b : {&first, &second}) {
      EXPECT_VEC_NEAR(b->_position, -0.65f, 0.2f, 1e-5f);
      EXPECT_VEC_NEAR(b->_velocity, 1, 2, 0);
    }
  }
}

}  // namespace
}  // namespace aquaturn::testing
