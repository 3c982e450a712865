// Tests of the particle pool, the square hash, the per-step reset and the pipe membership lists.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log.h"
#include "game/board_fixture.h"

namespace aquaturn::testing {
namespace {

// Exercises the particle pool, the square hash, the per-step reset and the per-pipe lists, one
// board pass at a time. A test starts a small layout, adds particles, writes their fields directly
// through the fixture, runs a pass and reads the board's state back. Slots tie the parts together:
// the pool hands them out, and the hash squares and pipe lists hold slot numbers in ascending
// order. Starting a level frees the particles but keeps the pool's high-water mark, so the slot
// numbers expected later in a test depend on what was added before.
class ParticleTest : public BoardTest {
 protected:
  Ball& BallAt(int slot) { return board()._water._balls[static_cast<std::size_t>(slot)]; }
  // A full-size particle of kind 1 at rest at (x, y), belonging to pipe slot `grid`.
  int Put(float x, float y, Grid grid, float z = 0) { return AddBallAt(x, y, grid, z); }
  // On a fresh game this hands out slots 0 to 1499 in order, which leaves the last-handed-out
  // marker at 1499. The tests below rely on that for their wrap-around.
  void FillPool() {
    for (int i = 0; i < board().MAX_BALLS; ++i) board().AddBall({0, 0, 0}, {0, 0}, 1);
  }
  // Copies only the first _number_of_balls entries, since the count and not the storage says what
  // the square holds. The coordinates go through the same clamping index functions as the hash.
  std::vector<int> SquareEntries(float x, float y) {
    Square& q = board().SquareAt(board().Square_i(x), board().Square_j(y));
    return std::vector<int>(q._balls.begin(), q._balls.begin() + q._number_of_balls);
  }
  std::vector<int> GridEntries(int x, int y, int slot) {
    const auto& list = board()._grid_balls[x][y][slot];
    return std::vector<int>(list.begin(), list.begin() + board()._grid_balls_count[x][y][slot]);
  }
};

// A bowl nothing reaches: the level stays open.
std::string OneBowl() { return Layout({Piece(1, 0, 0, 0)}); }

using ParticlePoolTest = ParticleTest;

TEST_F(ParticlePoolTest, SlotsComeFromTheHighWaterMarkAndANewLevelDoesNotLowerIt) {
  StartGame({OneBowl()});
  EXPECT_EQ(board().AddBall({0, 0, 0}, {0, 0}, 1), 0);
  EXPECT_EQ(board().AddBall({0, 0, 0}, {0, 0}, 1), 1);
  EXPECT_EQ(board().AddBall({0, 0, 0}, {0, 0}, 1), 2);
  // This field holds the slot handed out last, not the next free one, so it reads 2 after slots 0,
  // 1 and 2.
  EXPECT_EQ(board()._water._next_available_ball, 2);
  board().StartLevel();
  EXPECT_FALSE(BallAt(0)._enabled);
  EXPECT_EQ(board()._water._number_of_balls, 3);
  EXPECT_EQ(board().AddBall({0, 0, 0}, {0, 0}, 1), 3) << "freed slots below the mark wait";
}

TEST_F(ParticlePoolTest, AFullPoolRefusesAndThenReusesTheFirstFreeSlotAfterTheLastHandedOut) {
  StartGame({OneBowl()});
  FillPool();
  ASSERT_EQ(board()._water._number_of_balls, 1500);
  {
    engine::LogRecorder log;
    // A refusal returns -1, logs once and leaves both the mark and the last-handed-out marker as
    // they were, so the next search starts from the same place.
    EXPECT_EQ(board().AddBall({0, 0, 0}, {0, 0}, 1), -1);
    EXPECT_EQ(log.Count("Too Many Balls"), 1);
    EXPECT_EQ(board()._water._number_of_balls, 1500);
    EXPECT_EQ(board()._water._next_available_ball, 1499);
  }
  // The search runs forward from the last slot handed out and wraps. From 1499 it meets 0 first,
  // from 0 it meets 5, and from 5 it goes up to 1499. Freed in any other order, the slots would
  // come back the same way.
  BallAt(1499).DisableBall();
  BallAt(5).DisableBall();
  BallAt(0).DisableBall();
  EXPECT_EQ(board().AddBall({0, 0, 0}, {0, 0}, 1), 0) << "wraps from 1499";
  EXPECT_EQ(board().AddBall({0, 0, 0}, {0, 0}, 1), 5);
  EXPECT_EQ(board().AddBall({0, 0, 0}, {0, 0}, 1), 1499) << "not the lowest free slot";
  EXPECT_EQ(board().AddBall({0, 0, 0}, {0, 0}, 1), -1);

  // The level start puts the marker back at 0 but keeps the mark at 1500, so the pool still counts
  // as used up and the search goes on from slot 1. Had the marker stayed at 1499, slot 0 would
  // come first.
  board().StartLevel();
  EXPECT_EQ(board().AddBall({0, 0, 0}, {0, 0}, 1), 1) << "the scan starts after slot 0";
  EXPECT_EQ(board().AddBall({0, 0, 0}, {0, 0}, 1), 2);
}

// The passes visit the slots listed in play: each particle once, in slot order, including one
// handed a freed slot in the middle of a step.
TEST_F(ParticlePoolTest, SlotsInPlayListEveryParticleOnceInSlotOrderAsSlotsAreReused) {
  StartGame({OneBowl()});
  FillPool();
  board().RebuildSquares();
  // The reference list: a plain scan of the pool up to the mark, ascending and without repeats by
  // construction.
  auto enabled_slots = [&] {
    std::vector<int> slots;
    for (int s = 0; s < board()._water._number_of_balls; ++s) {
      if (BallAt(s)._enabled) slots.push_back(s);
    }
    return slots;
  };
  ASSERT_EQ(board()._water._slots_in_play, enabled_slots());

  // Freed during the step and handed out again (the wrap gives 0, then 5), one left free.
  for (int s : {1499, 700, 5, 0}) BallAt(s).DisableBall();
  ASSERT_EQ(board().AddBall({0, 0, 0}, {0, 0}, 1), 0);
  ASSERT_EQ(board().AddBall({0, 0, 0}, {0, 0}, 1), 5);
  const std::vector<int>& listed = board()._water._slots_in_play;
  // The predicate matches a neighbouring pair that is not strictly increasing, so one search rules
  // out both a wrong order and a repeated slot.
  EXPECT_TRUE(std::adjacent_find(listed.begin(), listed.end(),
                                 [](int a, int b) { return a >= b; }) == listed.end())
      << "ascending, no slot twice";
  const std::vector<int> in_play = enabled_slots();
  // Only inclusion is required in the middle of a step: slots 700 and 1499 are switched off but
  // may stay listed until the next rebuild. std::includes needs both ranges sorted, which the
  // check above has established for the listed one.
  EXPECT_TRUE(std::includes(listed.begin(), listed.end(), in_play.begin(), in_play.end()));

  // The next step lists exactly the particles in play.
  board().RebuildSquares();
  EXPECT_EQ(board()._water._slots_in_play, enabled_slots());
  // 1500 particles, less 4 switched off, plus 2 handed out again.
  EXPECT_EQ(board()._water._number_of_enabled_balls, 1498);

  // A level start frees every slot; the next particle is the only one listed.
  board().StartLevel();
  const int slot = board().AddBall({0, 0, 0}, {0, 0}, 1);
  EXPECT_EQ(board()._water._slots_in_play, (std::vector<int>{slot}));
}

TEST_F(ParticlePoolTest, AReusedSlotStartsAsAFreshFullSizeParticle) {
  StartGame({OneBowl()});
  FillPool();
  // Gives the old particle values that differ from those of a fresh one, so that a field AddBall
  // failed to reset would show up below.
  Ball& old = BallAt(7);
  old._radius = 0.01f;
  old._position_z = 2;
  old._force = {3, 3};
  old._outside_force = 4;
  old._last_particle_collision_frame = 99;
  old._count_to_convert = 5;
  old.DisableBall();
  // With the marker at 6 the search tries slot 7 first, which is also the only free slot in the
  // full pool.
  board()._water._next_available_ball = 6;

  ASSERT_EQ(board().AddBall({1, 2, 9}, {3, 4}, 2), 7);
  const Ball& b = BallAt(7);
  EXPECT_TRUE(b._enabled);
  EXPECT_EQ(b._sprite, board()._ball_sprites[1]) << "kind 2 takes sprite entry 1";
  EXPECT_EQ(b._ball_type, 2);
  EXPECT_FLOAT_EQ(b._radius, RotatingPipes::BALL_RADIUS);
  EXPECT_EQ(b._position, (engine::Vec2{1, 2})) << "the z of the position is ignored";
  // The previous position starts at the new one, so the slot's former particle leaves no
  // displacement behind.
  EXPECT_EQ(b._prev_position, (engine::Vec2{1, 2}));
  EXPECT_EQ(b._velocity, (engine::Vec2{3, 4}));
  EXPECT_FLOAT_EQ(b._position_z, 0);
  EXPECT_EQ(b._force, (engine::Vec2{0, 0}));
  EXPECT_EQ(b._outside_force, 0);
  EXPECT_EQ(b._last_particle_collision_frame, 0);
  EXPECT_EQ(b._count_to_convert, 0);
}

using ParticleHashTest = ParticleTest;

TEST_F(ParticleHashTest, SquareIndexesFloorAndClampToTheHashedArea) {
  StartGame({OneBowl()});
  struct Case {
    float v;
    int column, row;
  };
  // The expected numbers fit squares of side 0.4, with columns counted from -10 and rows from
  // -12.5, clamped to 0..50 and 0..62. For v = -9.5 the column is floor(0.5 / 0.4) = 1 and the row
  // floor(3 / 0.4) = 7. For v = -0.01 they are floor(24.975) = 24 and floor(31.225) = 31. At -10.5
  // the column would be -2 and is held at 0, while the row is still a real one, 5.
  const Case cases[] = {
      {-10, 0, 6},
      {-9.99f, 0, 6},
      {-9.5f, 1, 7},
      {-10.5f, 0, 5},
      {9.99f, 49, 56},
      {100, 50, 62},
      {-100, 0, 0},
      {0, 25, 31},
      {-0.01f, 24, 31},
      {-12.5f, 0, 0},
      {12.49f, 50, 62},
      {12.0f, 50, 61},
      // Values no particle should have still land on a border square.
      {std::numeric_limits<float>::quiet_NaN(), 0, 0},
      {std::numeric_limits<float>::infinity(), 50, 62},
      {-std::numeric_limits<float>::infinity(), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(board().Square_i(c.v), c.column);
    EXPECT_EQ(board().Square_j(c.v), c.row);
  }
}

TEST_F(ParticleHashTest, TheHashListsEnabledParticlesBySlotAndEmptiesWhereTheyWereLastStep) {
  StartGame({OneBowl()});
  int a = board().AddBall({0.05f, 0.05f, 0}, {0, 0}, 1);
  // Lies in the same square as a and b, with a slot between theirs, so the hash has to skip it
  // without breaking the order or leaving a gap.
  int gone = board().AddBall({0.1f, 0.1f, 0}, {0, 0}, 1);
  int b = board().AddBall({0.15f, 0.15f, 0}, {0, 0}, 1);
  int c = board().AddBall({5, 5, 0}, {0, 0}, 1);
  int d = board().AddBall({2, 2, 0}, {0, 0}, 1);
  BallAt(gone).DisableBall();
  board().RebuildSquares();
  EXPECT_EQ(board()._water._number_of_enabled_balls, 4);
  EXPECT_EQ(SquareEntries(0.1f, 0.1f), (std::vector<int>{a, b}));
  EXPECT_EQ(SquareEntries(5, 5), (std::vector<int>{c}));
  EXPECT_EQ(SquareEntries(2, 2), (std::vector<int>{d}));

  // Next step: `d` has moved away, `c` was switched off after it was hashed.
  board().ResetBallsForStep(0.02f);
  BallAt(d)._position = {-3, -3};
  // Its entry from the last rebuild is still in the square at (5, 5). A rebuild that emptied only
  // the squares of enabled particles would leave it there.
  BallAt(c).DisableBall();
  board().RebuildSquares();
  EXPECT_EQ(board()._water._number_of_enabled_balls, 3);
  EXPECT_EQ(SquareEntries(0.1f, 0.1f), (std::vector<int>{a, b}));
  EXPECT_EQ(SquareEntries(-3, -3), (std::vector<int>{d}));
  EXPECT_EQ(SquareEntries(2, 2), (std::vector<int>{})) << "the square it left";
  EXPECT_EQ(SquareEntries(5, 5), (std::vector<int>{})) << "a switched-off particle's square";
}

TEST_F(ParticleHashTest, ANewLevelsFirstRebuildEmptiesWhatTheLastLevelsParticlesFilled) {
  // The level's start switches every particle off and forgets the slots in play, but the
  // squares still hold the last step's entries: stale ones would be read as partners.
  StartGame({OneBowl()});
  const int near = board().AddBall({0.05f, 0.05f, 0}, {0, 0}, 1);
  const int far = board().AddBall({5, 5, 0}, {0, 0}, 1);
  board().RebuildSquares();
  board().ResetBallsForStep(0.02f);
  ASSERT_EQ(SquareEntries(0.05f, 0.05f), (std::vector<int>{near}));
  ASSERT_EQ(SquareEntries(5, 5), (std::vector<int>{far}));

  board().StartLevel();
  // Placed away from both old squares, so emptying only around the particles now in play would
  // leave the old entries and fail the checks below.
  const int fresh = board().AddBall({2, 2, 0}, {0, 0}, 1);
  board().RebuildSquares();
  EXPECT_EQ(board()._water._number_of_enabled_balls, 1);
  EXPECT_EQ(SquareEntries(0.05f, 0.05f), (std::vector<int>{}));
  EXPECT_EQ(SquareEntries(5, 5), (std::vector<int>{}));
  EXPECT_EQ(SquareEntries(2, 2), (std::vector<int>{fresh}));
}

TEST_F(ParticleHashTest, ASlotSwitchedOffAndHandedOutAgainInOneStepLeavesNoEntryBehind) {
  // Once the pool has been used up, a slot drained in a step can be handed out again in the
  // same step, somewhere else: the next rebuild must still empty the square it was entered in.
  StartGame({OneBowl()});
  FillPool();
  // Columns run from x = -9.8 to 9.0 and rows from y = -12.3 to 0.1, each point in the middle of
  // its 0.4 square. With one particle to a square, an entry left behind cannot be confused with a
  // neighbour's.
  for (int i = 0; i < board().MAX_BALLS; ++i)  // one particle per square
    BallAt(i)._position = {-9.8f + 0.4f * static_cast<float>(i % 48),
                           -12.3f + 0.4f * static_cast<float>(i / 48)};
  const engine::Vec2 first = BallAt(0)._position;
  board().RebuildSquares();
  board().ResetBallsForStep(0.02f);
  ASSERT_EQ(SquareEntries(first.x, first.y), (std::vector<int>{0}));

  BallAt(0).DisableBall();
  // Slot 0 is the only free one and the marker stands at 1499, so the search wraps to it. The new
  // place is above the filled rows, so its square holds nothing else.
  ASSERT_EQ(board().AddBall({9.9f, 12.4f, 0}, {0, 0}, 1), 0)
      << "the first free slot after the last";
  board().RebuildSquares();
  EXPECT_EQ(SquareEntries(first.x, first.y), (std::vector<int>{})) << "where slot 0 was entered";
  EXPECT_EQ(SquareEntries(9.9f, 12.4f), (std::vector<int>{0}));
}

TEST_F(ParticleHashTest, TheTwentySixthParticleOfASquareIsLeftOutWithOneLineEachStep) {
  StartGame({OneBowl()});
  // The x values run from 1.0 to 1.125, which all fall in column 27 (11.0 / 0.4 = 27.5, 11.125 /
  // 0.4 = 27.8), so the 26 particles share one square.
  for (int i = 0; i < 26; ++i)
    board().AddBall({1.0f + 0.005f * static_cast<float>(i), 1.05f, 0}, {0, 0}, 1);
  engine::LogRecorder log;
  for (int step = 1; step <= 2; ++step) {
    board().RebuildSquares();
    board().ResetBallsForStep(0.02f);
    // The particle left out of the square is still enabled and still counted; only its entry is
    // missing.
    EXPECT_EQ(board()._water._number_of_enabled_balls, 26);
    std::vector<int> entries = SquareEntries(1.0f, 1.05f);
    // Stops the test on a wrong size, since back() on an empty vector is undefined.
    ASSERT_EQ(entries.size(), 25u);
    EXPECT_EQ(entries.back(), 24) << "the lowest 25 slots are kept";
    EXPECT_EQ(log.Count("ZZZ Too much balls per square"), step);
  }
}

using ParticleResetTest = ParticleTest;

TEST_F(ParticleResetTest, EachStepClearsTheGatheredForcesAndPlaysThePopCurve) {
  StartGame({OneBowl()});
  // P(x) = 125 x^3 - 50 x^2 + 5 x + 1, x seconds since the change of kind.
  auto pop = [](double x) { return 125 * x * x * x - 50 * x * x + 5 * x + 1; };
  struct Case {
    const char* what;
    float time_left, scale_mul, time_left_after;
  };
  const float dt = 0.02f;
  // The curve is read at x = 0.2 - time_left before the step is taken off the time. With 0.1 left,
  // x = 0.1 gives 0.125 - 0.5 + 0.5 + 1 = 1.125, and 0.08 remains. With 0.01 left the time stops
  // at 0 instead of going to -0.01. With no time left the scale is 1, which is also the curve's
  // value at its end.
  const Case cases[] = {
      {"just changed", 0.2f, 1.0f, 0.18f},
      {"at the peak", 0.2f - 1.0f / 15, static_cast<float>(pop(1.0 / 15)), 0.2f - 1.0f / 15 - dt},
      {"half way", 0.1f, 1.125f, 0.08f},
      {"less than a step left", 0.01f, static_cast<float>(pop(0.19)), 0},
      {"no pop", 0, 1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    board().StartLevel();
    int s = board().AddBall({1, 2, 0}, {0, 0}, 1);
    Ball& b = BallAt(s);
    b._changing_type_resize_time_left = c.time_left;
    // No case expects 1.3, so a scale that the reset failed to write would be noticed, even when
    // no pop is playing.
    b._scale_mul = 1.3f;
    // Moved away from where it was added, so the check on _prev_position below shows that the
    // reset copies the current position and does not keep the one from AddBall.
    b._position = {4, 5};
    b._force = {1, 1};
    b._outside_force = 3;
    b._frames_to_change_type = 1;
    board().ResetBallsForStep(dt);
    EXPECT_NEAR(b._scale_mul, c.scale_mul, 1e-4);
    EXPECT_NEAR(b._changing_type_resize_time_left, c.time_left_after, 1e-6);
    EXPECT_GE(b._changing_type_resize_time_left, 0);
    EXPECT_EQ(b._prev_position, (engine::Vec2{4, 5}));
    EXPECT_EQ(b._force, (engine::Vec2{0, 0}));
    EXPECT_EQ(b._outside_force, 0);
    EXPECT_EQ(b._frames_to_change_type, 0);
    // The first reset took the counter from 1 to 0; this one must leave it there.
    board().ResetBallsForStep(dt);
    EXPECT_EQ(b._frames_to_change_type, 0) << "never below 0";
  }
  // A free slot is left alone.
  int s = board().AddBall({1, 2, 0}, {0, 0}, 1);
  // The force is set while the slot is still in use, then the slot is freed. The reset passes over
  // it, so the old value survives until AddBall writes the slot anew.
  BallAt(s)._force = {1, 1};
  BallAt(s).DisableBall();
  board().ResetBallsForStep(dt);
  EXPECT_EQ(BallAt(s)._force, (engine::Vec2{1, 1}));
}

// 3 x 3 cells of 2.5, centres at -2.5, 0, 2.5:
//   row 2:  .            straight |    straight |
//   row 1:  source ->    crossing +    <- bowl
//   row 0:  .            bend (left, up)
class ParticleGridsTest : public ParticleTest {
 protected:
  // Piece positions scale with the cell, so the grid indexes stay the same for any cell size. The
  // third number of a Grid picks the pipe within a cell: in the crossing, 0 is the horizontal pipe
  // and 1 the vertical one; the other pieces use 0.
  void StartCrossing(float cell = 2.5f) {
    float s = cell;
    StartGame({Layout({Piece(0, -s, 0, 180, 1), Piece(4, 0, 0, 0), Piece(1, s, 0, 0),
                       Piece(3, 0, s, 270), Piece(2, 0, -s, 0), Piece(3, s, s, 270)},
                      cell)});
  }
};

TEST_F(ParticleGridsTest, AParticleOutsideItsCellMovesOnlyIntoAPipeJoinedToItsOwn) {
  struct Case {
    const char* what;
    Grid from;
    engine::Vec2 position;
    Grid expected;
  };
  // A cell reaches 1.25 from its centre, so 0.9 is inside and 1.4 or 1.1 from the far side is past
  // the border. A move needs an opening on both sides: the bowl does not open upwards, so the
  // straight above it keeps its particle. In the diagonal case (2.0, 1.5) lies within cell (2, 2),
  // yet the particle goes to (2, 1), the neighbour its horizontal pipe joins.
  const Case cases[] = {
      {"inside its cell it stays", {1, 1, 1}, {0.9f, 0.9f}, {1, 1, 1}},
      {"up into the straight that opens down", {1, 1, 1}, {0, 1.4f}, {1, 2, 0}},
      {"down into the bend that opens up", {1, 1, 1}, {0, -1.4f}, {1, 0, 0}},
      {"its own pipe has no opening on that side", {1, 1, 1}, {-1.4f, 0}, {1, 1, 1}},
      {"left into the source", {1, 1, 0}, {-1.4f, 0}, {0, 1, 0}},
      {"the neighbour does not open back", {2, 2, 0}, {2.5f, 1.1f}, {2, 2, 0}},
      {"from below into the crossing's vertical pipe", {1, 0, 0}, {0, -1.1f}, {1, 1, 1}},
      {"from the left into the crossing's horizontal pipe", {0, 1, 0}, {-1.1f, 0}, {1, 1, 0}},
      {"out diagonally: the nearer joined neighbour", {1, 1, 0}, {2.0f, 1.5f}, {2, 1, 0}},
  };
  StartCrossing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    board().StartLevel();
    int s = Put(c.position.x, c.position.y, c.from);
    board().UpdateBallGrids();
    EXPECT_EQ(BallAt(s)._grid, c.expected);
    // The particle must be listed under its new pipe by the same pass that moved it, not one step
    // later.
    EXPECT_EQ(GridEntries(c.expected.x, c.expected.y, c.expected.z), (std::vector<int>{s}));
  }
}

TEST_F(ParticleGridsTest, ListsHoldSlotsInOrderPerPipeAndRefuseThe121st) {
  StartCrossing();
  int h0 = Put(-0.5f, 0, {1, 1, 0});
  int v0 = Put(0, 0.5f, {1, 1, 1});
  // Switched off before the pass and placed between h0 and h1 in slot order, so the list has to
  // close up over it.
  int gone = Put(0.5f, 0, {1, 1, 0});
  int h1 = Put(0.5f, 0, {1, 1, 0});
  BallAt(gone).DisableBall();
  BallAt(h1)._flowing = true;
  board().UpdateBallGrids();
  EXPECT_EQ(GridEntries(1, 1, 0), (std::vector<int>{h0, h1}));
  EXPECT_EQ(GridEntries(1, 1, 1), (std::vector<int>{v0}));
  EXPECT_FALSE(BallAt(h1)._flowing) << "a new step frees it for the flow";
  board().UpdateBallGrids();
  EXPECT_EQ(board()._grid_balls_count[1][1][0], 2) << "rebuilt, not added to";

  // h0 and h1 already take two places, so 117 more and last_in make 120, and left_out is the
  // 121st. Slots are still handed out in rising order here, which is why left_out is the one
  // refused.
  for (int i = 0; i < 117; ++i) Put(0, 0, {1, 1, 0});
  int last_in = Put(0, 0, {1, 1, 0});
  int left_out = Put(0, 0, {1, 1, 0});
  engine::LogRecorder log;
  board().UpdateBallGrids();
  EXPECT_EQ(board()._grid_balls_count[1][1][0], 120);
  EXPECT_EQ(GridEntries(1, 1, 0).back(), last_in);
  EXPECT_EQ(log.Count("TOO MANY BALLS PER GRID"), 1);
  EXPECT_EQ(BallAt(left_out)._grid, (Grid{1, 1, 0})) << "it still belongs to the pipe";
  EXPECT_EQ(GridEntries(1, 1, 1), (std::vector<int>{v0}));
}

TEST_F(ParticleGridsTest, ABowlCountsParticlesAtLeastHalfACellDeep) {
  struct Case {
    float cell;
    std::vector<float> depths;
    int in_bowl;
  };
  // The limit is half the cell and includes the exact value. At 2.5 it is 1.25, so 1.25 and 2.0
  // count and 1.2499 does not. At 3.0 it is 1.5, so only the last depth counts.
  const Case cases[] = {
      {2.5f, {1.25f, 1.2499f, 2.0f, 0}, 2},
      {3.0f, {1.25f, 1.4999f, 1.5f}, 1},  // half of this layout's cell, not of the masks' cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    StartCrossing(c.cell);
    for (float z : c.depths) Put(c.cell, 0, {2, 1, 0}, z);
    Put(0, 0, {1, 1, 0}, 2.0f);  // deep, but not in a bowl
    board().UpdateBallGrids();
    // A second pass over unchanged particles must give the same count; without a reset in between
    // it would double.
    board().UpdateBallGrids();
    EXPECT_EQ(PieceAt(2, 1)->_number_of_bowl_balls, c.in_bowl);
    // The pipe's list takes in its particles at any depth; only the bowl count depends on it.
    EXPECT_EQ(board()._grid_balls_count[2][1][0], static_cast<int>(c.depths.size()));
  }
}

// After the motion the step only recounts: the same moves into joined pipes, counts with the
// same cap and log line, bowl counts and freed flow flags as the listing gives.
TEST_F(ParticleGridsTest, TheRecountAfterTheMotionMovesAndCountsAsTheListingDoes) {
  // What either pass leaves behind that can be compared. The lists themselves are not included,
  // because the recount is only held to the counts.
  struct Outcome {
    RotatingPipes::SlotArray<std::int32_t> counts{};
    std::vector<Grid> grids;
    std::vector<bool> flowing;
    int in_bowl = 0;
    int too_many = 0;
  };
  // Takes the pass as a member function pointer and starts a new game for each call, so both
  // passes meet the same particles in the same slots.
  auto run = [&](void (RotatingPipes::*pass)()) {
    StartCrossing();
    std::vector<int> slots;
    slots.push_back(Put(0, 1.4f, {1, 1, 1}));        // up into the straight
    slots.push_back(Put(-1.4f, 0, {1, 1, 0}));       // left into the source
    slots.push_back(Put(-1.4f, 0, {1, 1, 1}));       // no opening there: stays
    slots.push_back(Put(2.5f, 0, {2, 1, 0}, 1.3f));  // deep in the bowl
    slots.push_back(Put(2.5f, 0, {2, 1, 0}, 0.5f));  // in the bowl's pipe, not deep
    const int gone = Put(0, 0, {1, 1, 0});
    BallAt(gone).DisableBall();
    BallAt(slots[0])._flowing = true;
    // One more than the 120 a pipe takes, all inside the bend's cell so that none moves away. This
    // brings out the cap and its log line in both passes.
    for (int i = 0; i < 121; ++i) slots.push_back(Put(0.5f, -2.7f, {1, 0, 0}));
    // Set on a switched-off particle, to show whether a pass touches slots that are not in play.
    BallAt(gone)._flowing = true;
    engine::LogRecorder log;
    (board().*pass)();
    Outcome o;
    o.counts = board()._grid_balls_count;
    for (int s : slots) {
      o.grids.push_back(BallAt(s)._grid);
      o.flowing.push_back(BallAt(s)._flowing);
    }
    // Added last, after the enabled particles, so the comparison of the flow flags also covers the
    // free slot.
    o.flowing.push_back(BallAt(gone)._flowing);
    o.in_bowl = PieceAt(2, 1)->_number_of_bowl_balls;
    o.too_many = log.Count("TOO MANY BALLS PER GRID");
    return o;
  };
  const Outcome listed = run(&RotatingPipes::UpdateBallGrids);
  const Outcome counted = run(&RotatingPipes::RecountBallGrids);
  // These four checks pin the listing's own result to known values. Without them the comparisons
  // below would also hold if both passes did nothing.
  EXPECT_EQ(listed.grids[0], (Grid{1, 2, 0}));
  EXPECT_EQ(listed.counts[1][0][0], 120);
  EXPECT_EQ(listed.too_many, 1);
  EXPECT_EQ(listed.in_bowl, 1);
  EXPECT_EQ(counted.counts, listed.counts);
  EXPECT_EQ(counted.grids, listed.grids);
  EXPECT_EQ(counted.flowing, listed.flowing) << "enabled ones freed, the switched-off one not";
  EXPECT_EQ(counted.in_bowl, listed.in_bowl);
  EXPECT_EQ(counted.too_many, listed.too_many);
}

}  // namespace
}  // namespace aquaturn::testing
