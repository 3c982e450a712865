// Tests of the flow after a win: pushes towards the bowls, bowl draining and the finish flag.
#include "game/board_fixture.h"

namespace aquaturn::testing {
namespace {

// Builds small boards, places particles by hand and runs a pass of the flow after a win to see
// what is pushed, drained or left alone. StartChain lays the row that three of the four tests
// share; Put and PutMany return slots, through which BallAt sets or reads a particle.
// UpdateBallGrids comes before each flow pass, and the tests then read velocities, radii, the
// visited marks and the finish flag. Three tests call BFSPipesWin directly; the last goes through
// BFSPipes to see that a win switches it over.
class WinFlowTest : public BoardTest {
 protected:
  Ball& BallAt(int slot) { return board()._water._balls[static_cast<std::size_t>(slot)]; }
  int Put(float x, float y, Grid grid, float z = 0) { return AddBallAt(x, y, grid, z); }
  // `n` particles in a row from a cell centre to the right, 0.05 apart.
  std::vector<int> PutMany(int n, engine::Vec2 centre, Grid grid, float z = 0) {
    std::vector<int> slots;
    for (int i = 0; i < n; ++i)
      slots.push_back(Put(centre.x + 0.05f * static_cast<float>(i), centre.y, grid, z));
    return slots;
  }
  // Row 0: source, straight "far", straight "near", bowl, centres x = -3.75 .. 3.75, y = -1.25.
  // Row 1: a straight joined to nothing.
  void StartChain() {
    // Centres lie 2.5 apart, one cell, so the columns run from 0 to 3 and the rows are 0 and 1:
    // the grid numbers the tests hand to Put.
    StartGame({Layout({Piece(0, -3.75f, -1.25f, 180, 1), Piece(3, -1.25f, -1.25f, 0),
                       Piece(3, 1.25f, -1.25f, 0), Piece(1, 3.75f, -1.25f, 0),
                       Piece(3, -1.25f, 1.25f, 0)})});
    board()._pipe_type_ball_count[3] = 10;
    board().BALLS_FLOW_FORCE = 10;
    // The win is set by hand, so no water has to reach the bowl first and each test decides how
    // full it is.
    board()._completion._win_status = WinStatus::Win;
  }
};

const engine::Vec2 kFar{-1.25f, -1.25f}, kNear{1.25f, -1.25f}, kBowl{3.75f, -1.25f},
    kApart{-1.25f, 1.25f};

TEST_F(WinFlowTest, APipePushesAllItsWaterOnWhileTheNextPieceTowardsTheBowlHasRoom) {
  struct Case {
    const char* what;
    int win_max;  // DESTINATION_WIN_BALLS_COUNT_MAX
    int in_bowl, in_near, in_far;
    bool near_pushed, far_pushed;
  };
  // A win maximum of 0 stops near from pushing, so the last two rows test far alone: 12 particles
  // in near leave it no room, 11 leave one place. Room is a yes or no, not a quota: with four of
  // five in the bowl, all three of near's particles are pushed.
  const Case cases[] = {
      {"nothing to push", 5, 0, 0, 0, false, false},
      {"the bowl is at its win maximum", 5, 5, 3, 0, false, false},
      {"the bowl is one below it", 5, 4, 3, 0, true, false},
      {"capacity 10 x 1.3 - 12 truncates to 0", 0, 0, 12, 3, false, false},
      {"capacity 10 x 1.3 - 11 is 1", 0, 0, 11, 3, false, true},
  };
  const float dt = 0.02f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartChain();
    board().DESTINATION_WIN_BALLS_COUNT_MAX = c.win_max;
    // The bowl gets at most 5 particles here, so a count of 100 leaves no surplus and the finish
    // flag depends on the pushes alone.
    board().DESTINATION_WIN_BALLS_COUNT = 100;
    PutMany(c.in_bowl, kBowl, {3, 0, 0});  // in the inlet, so none is drained
    std::vector<int> near = PutMany(c.in_near, kNear, {2, 0, 0});
    std::vector<int> far = PutMany(c.in_far, kFar, {1, 0, 0});
    std::vector<int> apart = PutMany(2, kApart, {1, 1, 0});
    // Half the full radius of 0.2, so that growth would show.
    for (int s : apart) BallAt(s)._radius = 0.1f;
    board().UpdateBallGrids();
    board().BFSPipesWin(dt);

    // Every particle of a pushing pipe is pushed, straight along the row to the right.
    for (int s : near)
      EXPECT_EQ(BallAt(s)._velocity, (engine::Vec2{c.near_pushed ? 10 * dt : 0, 0}));
    for (int s : near) EXPECT_EQ(BallAt(s)._flowing, c.near_pushed);
    for (int s : far) EXPECT_EQ(BallAt(s)._velocity, (engine::Vec2{c.far_pushed ? 10 * dt : 0, 0}));
    // The flag does not wait for empty pipes: with 12 in near and 3 in far, and neither pushing,
    // it is up.
    EXPECT_EQ(board()._completion._win_balls_flow_finish, !(c.near_pushed || c.far_pushed));
    for (int s : apart) {
      EXPECT_EQ(BallAt(s)._velocity, (engine::Vec2{0, 0})) << "not joined to a bowl";
      EXPECT_FLOAT_EQ(BallAt(s)._radius, 0.1f) << "nothing grows after a win";
    }
    EXPECT_TRUE(board()._bfs_visited[0][0][0]) << "the source is reached from the bowl";
    EXPECT_FALSE(board()._bfs_visited[1][1][0]);
  }
}

TEST_F(WinFlowTest, ABowlStartsFadingItsDeepestSurplusAndKeepsFadingWhatAlreadyShrinks) {
  struct Case {
    const char* what;
    std::vector<float> depths;
    std::vector<float> radii;  // empty: all full size
    int keep;                  // DESTINATION_WIN_BALLS_COUNT
    std::vector<int> shrinking;
  };
  // The surplus is the number of particles in the bowl's cell, inlet included, less the number to
  // keep, but only those at least 1.25 deep can fade. With depths 1.25 and 1.0 and one to keep,
  // the surplus is 1 and the first particle goes. In the first case seven less four gives three:
  // depths 2.2, 2.0 and 1.9.
  const Case cases[] = {
      {"the three deepest of seven", {1.3f, 2.0f, 1.8f, 1.25f, 2.2f, 1.5f, 1.9f}, {}, 4, {1, 4, 6}},
      {"equal depths: the later one", {2.0f, 1.5f, 2.0f}, {}, 2, {2}},
      {"particles in the inlet are never drained", {1.0f, 1.2f, 0.5f, 1.2499f}, {}, 1, {}},
      {"exactly half a cell deep is in the bowl", {1.25f, 1.0f}, {}, 1, {0}},
      {"one already fading uses up the surplus", {1.5f, 2.0f, 1.8f}, {0.1f, 0.2f, 0.2f}, 2, {0}},
      {"one fading exactly half a cell deep", {1.25f, 2.0f}, {0.1f, 0.2f}, 1, {0}},
      {"a small one in the inlet is left alone", {1.0f, 2.0f}, {0.1f, 0.2f}, 1, {1}},
  };
  const float dt = 0.05f;  // 0.04 units of radius per step
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartChain();
    board().DESTINATION_WIN_BALLS_COUNT = c.keep;
    board().DESTINATION_WIN_BALLS_COUNT_MAX = 100;
    std::vector<int> slots;
    for (std::size_t i = 0; i < c.depths.size(); ++i) {
      slots.push_back(
          Put(kBowl.x + 0.05f * static_cast<float>(i), kBowl.y, {3, 0, 0}, c.depths[i]));
      if (!c.radii.empty()) BallAt(slots.back())._radius = c.radii[i];
    }
    board().UpdateBallGrids();
    board().BFSPipesWin(dt);
    // This holds in the inlet case too: nothing shrinks there, yet four particles against one to
    // keep hold the flag down.
    EXPECT_FALSE(board()._completion._win_balls_flow_finish) << "the bowl holds more than it keeps";
    std::vector<int> shrinking;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      float before = c.radii.empty() ? 0.2f : c.radii[i];
      const Ball& b = BallAt(slots[i]);
      if (b._radius < before) {
        shrinking.push_back(static_cast<int>(i));
        EXPECT_NEAR(b._radius, before - 0.04f, 1e-6);
        // The sprite shrinks with the particle: 0.2 less 0.04 is 0.16, and 0.16 / 0.2 x 0.35 gives
        // a scale of 0.28.
        EXPECT_FLOAT_EQ(b._sprite_scale, b._radius / 0.2f * 0.35f);
      } else {
        EXPECT_FLOAT_EQ(b._radius, before);
      }
    }
    EXPECT_EQ(shrinking, c.shrinking);
  }
}

TEST_F(WinFlowTest, TheFinishFlagRisesOnceTheSurplusHasVanishedAndNothingFlows) {
  StartChain();
  board().DESTINATION_WIN_BALLS_COUNT = 4;
  board().DESTINATION_WIN_BALLS_COUNT_MAX = 100;
  const float depths[] = {1.3f, 2.0f, 1.8f, 1.25f, 2.2f, 1.5f, 1.9f};
  std::vector<int> slots;
  for (float z : depths) slots.push_back(Put(kBowl.x, kBowl.y, {3, 0, 0}, z));
  // These are the three deepest. While they shrink they still count in the bowl, so the surplus
  // stays at three, they use it up, and no kept particle starts to fade.
  const std::vector<int> fading = {slots[1], slots[4], slots[6]};
  const std::vector<int> kept = {slots[0], slots[2], slots[3], slots[5]};
  const float dt = 0.05f;
  int steps = 0;
  // The bound of 20 turns a flag that never rises into a failed check instead of an endless loop.
  while (steps < 20) {
    board().UpdateBallGrids();
    board().BFSPipesWin(dt);
    ++steps;
    if (board()._completion._win_balls_flow_finish) break;
  }
  // Five steps of 0.04 take 0.2 to nothing; the step after sees only the four it keeps.
  EXPECT_EQ(steps, 6);
  for (int s : fading) EXPECT_FALSE(BallAt(s)._enabled);
  for (int s : kept) {
    EXPECT_TRUE(BallAt(s)._enabled);
    EXPECT_FLOAT_EQ(BallAt(s)._radius, 0.2f);
  }
}

TEST_F(WinFlowTest, AfterAWinTheFlowPassOnlyRunsTheWinFlow) {
  // Source and straight joined; a second straight standing upright cuts the bowl off.
  StartGame({Layout({Piece(0, -3.75f, 0, 180, 1), Piece(3, -1.25f, 0, 0), Piece(3, 1.25f, 0, 90),
                     Piece(1, 3.75f, 0, 0)})});
  board()._pipe_type_ball_count = {12, 12, 12, 12, 12, 12, 12, 12, 12};
  board().ADD_BALLS_DELAY_SECONDS = 0;
  board().BALLS_SOURCE_MAX_BALLS = 8;
  board().DESTINATION_WIN_BALLS_COUNT = 4;
  board()._frame = 100;
  int reached = Put(-1.25f, 0, {1, 0, 0});
  int cut_off = Put(1.25f, 0, {2, 0, 0});
  BallAt(reached)._radius = BallAt(cut_off)._radius = 0.1f;
  const float dt = 0.02f;
  board().UpdateBallGrids();
  board().BFSPipes(dt);  // while playing: emission, growth and shrinking
  const int balls = board()._water._number_of_balls;
  const float reached_radius = BallAt(reached)._radius, cut_off_radius = BallAt(cut_off)._radius;
  // Two were placed by hand and two came from the source, so emission was working before the win.
  ASSERT_EQ(balls, 4);
  ASSERT_TRUE(board()._add_water_to_source[0]);

  board()._completion._win_status = WinStatus::Win;
  board().BALL_MAX_VELOCITY = 7;
  board()._max_ball_velocity = 0;
  board()._frame += 10;
  // A value the cover update has to change, so the check for 0 at the end shows that it ran.
  PieceAt(0, 0)->_data._alpha1 = 1;
  board().UpdateBallGrids();
  board().BFSPipes(dt);
  EXPECT_FLOAT_EQ(board()._max_ball_velocity, 7);
  EXPECT_EQ(board()._water._number_of_balls, balls) << "no emission";
  EXPECT_FLOAT_EQ(BallAt(reached)._radius, reached_radius);
  EXPECT_FLOAT_EQ(BallAt(cut_off)._radius, cut_off_radius);
  // The search starts at the bowl and gets no further, because the upright straight beside it does
  // not join. Even the straight fed by the source therefore stays unmarked.
  EXPECT_TRUE(board()._bfs_visited[3][0][0]);
  EXPECT_FALSE(board()._bfs_visited[1][0][0]) << "marks now mean joined to a bowl";
  EXPECT_EQ(board()._bfs_water_source_index[1][0][0], 0) << "left from the last normal pass";
  // Still raised though nothing was emitted: the win pass leaves this flag as the last playing
  // pass set it.
  EXPECT_TRUE(board()._add_water_to_source[0]);
  EXPECT_TRUE(board()._completion._win_balls_flow_finish);
  EXPECT_FLOAT_EQ(PieceAt(0, 0)->_data._alpha1, 0) << "the covers were updated";
}

}  // namespace
}  // namespace aquaturn::testing
