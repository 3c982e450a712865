// Tests of the flow queue and the flow pass: water levels, pushes, mixing, emission, growth, drain.
#include <cmath>
#include <vector>

#include "engine/log.h"
#include "engine/random.h"
#include "game/board_fixture.h"

namespace aquaturn::testing {
namespace {

TEST(QueueTest, ARingOfFixedCapacityRefusesWhenFullOrEmptyAndKeepsItsStorage) {
  engine::LogRecorder log;
  Queue<int> q(3);
  EXPECT_TRUE(q.IsEmpty());
  for (int v : {1, 2, 3}) q.Enqueue(v);
  EXPECT_TRUE(q.IsFull());
  q.Enqueue(9);
  EXPECT_EQ(log.Count("Enqueue full"), 1);
  EXPECT_EQ(q.Size(), 3);
  EXPECT_EQ(q.Peek(), 1);
  q.Dequeue();
  q.Enqueue(4);  // wraps into index 0
  std::vector<int> order;
  while (!q.IsEmpty()) {
    order.push_back(q.Peek());
    q.Dequeue();
  }
  EXPECT_EQ(order, (std::vector<int>{2, 3, 4}));
  q.Dequeue();
  EXPECT_EQ(log.Count("Dequeue empty"), 1);
  EXPECT_EQ(q.Size(), 0);
  EXPECT_EQ(q.Peek(), 4) << "an empty queue answers with its first storage element";
  EXPECT_EQ(log.Count("Peek empty"), 1);
  q.Enqueue(7);
  q.Clear();
  EXPECT_TRUE(q.IsEmpty());
  q.Enqueue(8);
  EXPECT_EQ(q.Peek(), 8) << "a cleared queue starts at the front of its storage again";
}

TEST(QueueTest, FirstInFirstOutOverManyLapsOfItsStorageAtAnyFill) {
  // Each case keeps `fill` items queued while many more pass through, so the front and the
  // back wrap past the end of the storage again and again, at different distances apart.
  struct Case {
    int capacity;
    int fill;
  };
  const Case cases[] = {{1, 1}, {2, 1}, {2, 2}, {5, 3}, {72, 71}, {72, 72}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "capacity " << c.capacity << ", fill " << c.fill);
    engine::LogRecorder log;
    Queue<int> q(c.capacity);
    int next_in = 0, next_out = 0;
    for (; next_in < c.fill; ++next_in) q.Enqueue(next_in);
    for (int lap = 0; lap < 5 * c.capacity + 3; ++lap) {
      ASSERT_EQ(q.Size(), c.fill);
      ASSERT_EQ(q.Peek(), next_out);
      q.Dequeue();
      ++next_out;
      q.Enqueue(next_in++);
    }
    while (!q.IsEmpty()) {
      ASSERT_EQ(q.Peek(), next_out++);
      q.Dequeue();
    }
    EXPECT_EQ(next_out, next_in);
    EXPECT_EQ(log.Count("Enqueue full") + log.Count("Dequeue empty") + log.Count("Peek empty"), 0);
  }
}

class FlowTest : public BoardTest {
 protected:
  Ball& BallAt(int slot) { return board()._water._balls[static_cast<std::size_t>(slot)]; }
  // A full-size particle of kind 1 at rest at (x, y), belonging to pipe slot `grid`.
  int Put(float x, float y, Grid grid) {
    int slot = board().AddBall({x, y, 0}, {0, 0}, 1);
    BallAt(slot)._grid = grid;
    return slot;
  }
  // Puts `n` particles in a column around a cell centre, nearest to the centre first.
  std::vector<int> PutMany(int n, engine::Vec2 centre, Grid grid) {
    std::vector<int> slots;
    for (int i = 0; i < n; ++i) {
      slots.push_back(Put(centre.x + 0.05f * static_cast<float>(i), centre.y, grid));
    }
    return slots;
  }
  void Capacities(std::initializer_list<std::pair<int, int>> type_count) {
    for (auto [type, count] : type_count)
      board()._pipe_type_ball_count[static_cast<std::size_t>(type)] = count;
  }
  // No emission unless a test asks for it; pushes of 10 units / s^2.
  void Quiet() {
    board().ADD_BALLS_DELAY_SECONDS = 1e9f;
    board().BALLS_FLOW_FORCE = 10;
  }
  int Enabled() {
    int n = 0;
    for (int i = 0; i < board()._water._number_of_balls; ++i) n += BallAt(i)._enabled;
    return n;
  }
  std::vector<int> Flowing(const std::vector<int>& slots) {
    std::vector<int> out;
    for (int s : slots) {
      if (BallAt(s)._flowing) out.push_back(s);
    }
    return out;
  }
  int Added(int x, int y, int slot = 0) { return board()._flow_added_balls[x][y][slot]; }
};

// 3 x 3 cells of 2.5 (centres -2.5, 0, 2.5). The middle piece of row 1 is fed from a source
// on its left and has up to three children: the straights above, right and below it, each
// closed by the board edge on its far side.
std::string Hub(int hub_type, int hub_degrees, int below_type = 3) {
  return Layout({Piece(0, -2.5f, 0, 180, 1), Piece(hub_type, 0, 0, static_cast<float>(hub_degrees)),
                 Piece(3, 0, 2.5f, 270), Piece(3, 2.5f, 0, 0), Piece(below_type, 0, -2.5f, 270),
                 Piece(1, 2.5f, 2.5f, 180)});
}

// Source at the bottom opening up into the crossing's vertical pipe and on to a straight; the
// crossing's horizontal pipe joins two straights that no source reaches.
std::string CrossingAboveSource() {
  return Layout({Piece(0, 0, -2.5f, 270, 1), Piece(4, 0, 0, 0), Piece(3, 0, 2.5f, 270),
                 Piece(3, -2.5f, 0, 0), Piece(3, 2.5f, 0, 0), Piece(1, 2.5f, 2.5f, 0)});
}

TEST_F(FlowTest, WaterLevelsSumEachSlotsSubtreeAlongTheSearchTree) {
  StartGame({CrossingAboveSource()});
  Capacities({{0, 2}, {4, 4}, {3, 6}});
  auto& count = board()._grid_balls_count;
  count[1][0][0] = 5;  // source: +3
  count[1][1][1] = 1;  // crossing, vertical: -3
  count[1][2][0] = 8;  // straight above: +2
  count[1][1][0] = 9;  // not reached
  count[0][1][0] = 2;
  count[2][1][0] = 3;
  board().CalculateFlowWaterLevel();
  const auto& level = board()._water_level;
  EXPECT_EQ(level[1][2][0], 2);
  EXPECT_EQ(level[1][1][1], -1);
  EXPECT_EQ(level[1][0][0], 2);
  for (auto [x, y] : {std::pair{1, 1}, {0, 1}, {2, 1}}) {
    EXPECT_EQ(level[x][y][0], 0);
    EXPECT_FALSE(board()._bfs_visited[x][y][0]);
  }
  EXPECT_EQ(board()._bfs_parent_pipe[1][0][0], -1);
  EXPECT_EQ(board()._bfs_parent_grid[1][2][0].x, 1);
  EXPECT_EQ(board()._bfs_parent_grid[1][2][0].y, 1);
  EXPECT_EQ(board()._bfs_parent_pipe[1][2][0], 1) << "the crossing's second pipe";
  EXPECT_EQ(board()._bfs_parent_pipe[1][1][1], 0);
}

TEST_F(FlowTest, AParentLinkToASlotTheSearchHasNotTakenKeepsTheWalkUpTheRecordedLinks) {
  // The crossing's vertical pipe is made to open left as well, onto the left straight, while
  // its horizontal pipe loses its left side: the straight is reached from the vertical pipe
  // but records the horizontal one, which owns that side, as its parent. That slot is never
  // taken and still links to the source from an older search. Each slot's balance then goes up
  // the links as they are recorded: the straight's -4 into the horizontal pipe and from there
  // into the source, the slots taken before it as their subtrees.
  StartGame({CrossingAboveSource()});
  Capacities({{0, 2}, {4, 4}, {3, 6}});
  auto& open = board()._grid_connected[1][1];
  open[1][kLeft] = true;
  open[0][kLeft] = false;
  board()._bfs_parent_grid[1][1][0] = {1, 0, 0};
  board()._bfs_parent_pipe[1][1][0] = 0;
  auto& count = board()._grid_balls_count;
  count = {};
  count[1][0][0] = 5;  // source: +3
  count[1][1][1] = 1;  // crossing, vertical: -3
  count[0][1][0] = 2;  // left straight: -4
  count[1][2][0] = 8;  // straight above: +2
  count[1][1][0] = 9;  // crossing, horizontal: not taken
  board().CalculateFlowWaterLevel();
  const auto& level = board()._water_level;
  EXPECT_TRUE(board()._bfs_visited[0][1][0]);
  EXPECT_FALSE(board()._bfs_visited[1][1][0]);
  EXPECT_EQ(board()._bfs_parent_pipe[0][1][0], 0) << "the horizontal pipe owns the side";
  EXPECT_EQ(level[0][1][0], -4);
  EXPECT_EQ(level[1][1][0], -4) << "the recorded parent gets the balance though not taken";
  EXPECT_EQ(level[1][2][0], 2);
  EXPECT_EQ(level[1][1][1], -1);
  EXPECT_EQ(level[1][0][0], -2) << "the straight's -4 reaches the source by the old link";
}

TEST_F(FlowTest, PushesIntoATwoPipePieceCountForThePipeThatOwnsTheSide) {
  StartGame({CrossingAboveSource()});
  Quiet();
  Capacities({{0, 0}, {4, 4}, {3, 6}});
  std::vector<int> source = PutMany(3, {0, -2.5f}, {1, 0, 0});
  board().UpdateBallGrids();
  board().BFSPipes(0.02f);
  EXPECT_EQ(Added(1, 1, 1), 3) << "the source's surplus of 3 goes up into the vertical pipe";
  EXPECT_EQ(Added(1, 1, 0), 0);
  EXPECT_EQ(Added(1, 2), -1) << "which, one short, asks its own child for one back";
  EXPECT_EQ(Flowing(source), source);
  for (int s : source) EXPECT_GT(BallAt(s)._velocity.y, 0);
  board().UpdateBallGrids();
  board().BFSPipes(0.02f);
  EXPECT_EQ(Added(1, 1, 1), 3) << "counted afresh in every pass";
}

TEST_F(FlowTest, EachPushTakesTheFirstListedOfTheNearestParticlesNotPushedYet) {
  // The source at (0, -2.5) pushes up towards the crossing's centre (0, 0). Offsets from the
  // source centre; the list keeps the order they are put in.
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    std::vector<engine::Vec2> offsets;
  };
  const Case cases[] = {
      {"equal distances far apart in the list",
       {{0.5f, 0},
        {0.3f, 0.2f},
        {0.1f, -0.4f},
        {0, 0},
        {-0.2f, 0.5f},
        {0.4f, 0.1f},
        {-0.3f, 0.2f},
        {0.2f, -0.2f},
        {0.3f, 0.2f}}},
      {"more than one group, not a whole number of groups",
       {{0.1f, 0.1f},
        {-0.2f, 0.3f},
        {0.3f, -0.1f},
        {0, 0.4f},
        {-0.4f, 0},
        {0.2f, 0.2f},
        {0.35f, 0.05f},
        {-0.1f, -0.3f},
        {0.05f, 0.45f},
        {0.25f, -0.35f},
        {-0.3f, 0.1f}}},
      // Once the nearest (the first) is pushed, the one that is not a number is the first
      // left and goes next, before nearer ones listed after it.
      {"a place that is not a number",
       {{0, 0.4f}, {nan, 0}, {0.1f, 0}, {0, -0.3f}, {0.2f, 0.1f}, {0.3f, 0.2f}}},
      {"a place that is not a number first", {{nan, nan}, {0.1f, 0.3f}, {0, 0.2f}}},
      {"squared distances too large for a float",
       {{3e19f, 0}, {0.1f, 0.1f}, {-3e19f, 0}, {0, 4e19f}, {0, 0.3f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartGame({CrossingAboveSource()});
    Quiet();
    for (engine::Vec2 o : c.offsets) Put(o.x, -2.5f + o.y, {1, 0, 0});
    RotatingPipes& r = board();
    r.UpdateBallGrids();
    const int n = static_cast<int>(c.offsets.size());
    ASSERT_EQ(r._grid_balls_count[1][0][0], n);
    r._flow_unpushed[1][0][0] = n;

    // The rule in its plainest form: the first particle not pushed yet, replaced by every
    // later one strictly nearer.
    std::vector<bool> pushed(c.offsets.size(), false);
    for (int push = 0; push < n; ++push) {
      SCOPED_TRACE(push);
      int expected = -1;
      float best = 0;
      for (int i = 0; i < n; ++i) {
        if (pushed[static_cast<std::size_t>(i)]) continue;
        const float dx = 0 - r._grid_balls_x[1][0][0][static_cast<std::size_t>(i)];
        const float dy = 0 - r._grid_balls_y[1][0][0][static_cast<std::size_t>(i)];
        const float d = dx * dx + dy * dy;
        if (expected < 0 || d < best) {
          expected = i;
          best = d;
        }
      }
      r.FlowParticleToDirection(0.02f, {1, 0, 0}, 0, kUp, false);
      int got = -1;
      for (int i = 0; i < n; ++i) {
        if (r._grid_balls_flowing[1][0][0][static_cast<std::size_t>(i)] &&
            !pushed[static_cast<std::size_t>(i)])
          got = i;
      }
      ASSERT_EQ(got, expected);
      pushed[static_cast<std::size_t>(got)] = true;
    }
    const int before = r._flow_added_balls[1][1][1];
    r.FlowParticleToDirection(0.02f, {1, 0, 0}, 0, kUp, false);
    EXPECT_EQ(r._flow_added_balls[1][1][1], before) << "nothing is left to push";
  }
}

TEST_F(FlowTest, ASurplusIsPushedEvenlyIntoChildrenWithRoomOneParticleAtATime) {
  struct Case {
    int particles;  // in the four-way cross of capacity 6
    int pushes_per_child;
  };
  for (const Case& c : {Case{10, 1}, Case{11, 1}, Case{13, 2}, Case{6, 0}}) {
    SCOPED_TRACE(c.particles);
    StartGame({Hub(8, 0)});
    Quiet();
    Capacities({{0, 0}, {8, 6}, {3, 12}});
    // The nearest particle to each child's centre, then a cluster around the cross's centre.
    std::vector<int> all = {Put(0, 0.9f, {1, 1, 0}), Put(0.9f, 0, {1, 1, 0}),
                            Put(0, -0.9f, {1, 1, 0})};
    for (int i = 3; i < c.particles; ++i) {
      float a = static_cast<float>(i);
      all.push_back(Put(0.3f * std::cos(a), 0.3f * std::sin(a), {1, 1, 0}));
    }
    board().UpdateBallGrids();
    const float dt = 0.02f;
    board().BFSPipes(dt);

    EXPECT_EQ(Added(1, 1), 0) << "the empty source of capacity 0 sends nothing";
    EXPECT_EQ(Added(1, 2), c.pushes_per_child);
    EXPECT_EQ(Added(2, 1), c.pushes_per_child);
    EXPECT_EQ(Added(1, 0), c.pushes_per_child);
    std::vector<int> flowing = Flowing(all);
    EXPECT_EQ(flowing.size(), static_cast<std::size_t>(3 * c.pushes_per_child))
        << "each one pushed once";
    for (int s : flowing) EXPECT_NEAR(BallAt(s)._velocity.Magnitude(), 10 * dt, 1e-6);
    if (c.pushes_per_child == 1) {
      // Sides in order up, right, down; each takes the particle nearest to that child.
      EXPECT_EQ(flowing, (std::vector<int>{all[0], all[1], all[2]}));
      EXPECT_NEAR(BallAt(all[0])._velocity.y, 10 * dt, 1e-6);
      EXPECT_NEAR(BallAt(all[1])._velocity.x, 10 * dt, 1e-6);
      EXPECT_NEAR(BallAt(all[2])._velocity.y, -10 * dt, 1e-6);
    }
  }
}

TEST_F(FlowTest, ASlotShortOfWaterAsksItsChildrenBackInTruncatedShares) {
  // Junction (left, up, down) of capacity 5 and empty: excess -5 over two children with room.
  StartGame({Hub(7, 0)});
  Quiet();
  Capacities({{0, 0}, {7, 5}, {3, 3}});
  std::vector<int> up = {Put(0, 3.0f, {1, 2, 0}), Put(0, 1.6f, {1, 2, 0}), Put(0, 2.2f, {1, 2, 0})};
  // The second and third below are equally near: the one listed first goes.
  std::vector<int> down = {Put(0, -1.6f, {1, 0, 0}), Put(-0.3f, -2.2f, {1, 0, 0}),
                           Put(0.3f, -2.2f, {1, 0, 0})};
  board().UpdateBallGrids();
  const float dt = 0.02f;
  board().BFSPipes(dt);

  EXPECT_EQ(Added(1, 2), -2) << "-5 / 2 truncates towards zero";
  EXPECT_EQ(Added(1, 0), -2);
  EXPECT_EQ(Added(1, 1), 4) << "two particles from each child are on their way back";
  EXPECT_EQ(Flowing(up), (std::vector<int>{up[1], up[2]})) << "the two nearest the junction";
  EXPECT_EQ(Flowing(down), (std::vector<int>{down[0], down[1]}));
  EXPECT_NEAR(BallAt(up[1])._velocity.y, -10 * dt, 1e-6);
  EXPECT_NEAR(BallAt(down[0])._velocity.y, 10 * dt, 1e-6);
  EXPECT_NEAR(BallAt(down[1])._velocity.Magnitude(), 10 * dt, 1e-6);
  EXPECT_EQ(BallAt(up[0])._velocity, (engine::Vec2{0, 0}));
}

TEST_F(FlowTest, AnOverFullChildSendsBackWhatItsSiblingWithRoomThenReceives) {
  // Junction of capacity 4 with 3 particles (excess -1); above it a straight of capacity 2
  // with 5 (level 3, full); below it a straight of the second kind with 1 particle and room.
  struct Case {
    int below_capacity;
    int sent_back;  // m = min(3, -(-1 + level below)), asked of the full child
    int sent_on;    // (m - 1) / 1, pushed from the junction into the child below
  };
  const Case cases[] = {
      {5, 3, 2},  // level below -4: the full child's whole surplus comes back
      {2, 2, 1},  // level below -1: only as much as the junction and its sibling can take
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.below_capacity);
    StartGame({Hub(7, 0, 6)});
    Quiet();
    Capacities({{0, 0}, {7, 4}, {3, 2}, {6, c.below_capacity}});
    std::vector<int> hub = {Put(0, 0.4f, {1, 1, 0}), Put(0, -0.5f, {1, 1, 0}),
                            Put(0, -0.2f, {1, 1, 0})};
    std::vector<int> up = PutMany(5, {0, 2.5f}, {1, 2, 0});
    Put(0, -2.5f, {1, 0, 0});
    board().UpdateBallGrids();
    const float dt = 0.02f;
    board().BFSPipes(dt);

    EXPECT_EQ(board()._water_level[1][2][0], 3);
    EXPECT_EQ(Added(1, 2), -c.sent_back);
    EXPECT_EQ(Added(1, 1), c.sent_back);
    EXPECT_EQ(Added(1, 0), c.sent_on);
    // The junction's particles nearest the child below go on; the full child's nearest come back.
    const std::vector<int> nearest_below = {hub[1], hub[2]};
    EXPECT_EQ(Flowing(hub),
              std::vector<int>(nearest_below.begin(), nearest_below.begin() + c.sent_on));
    EXPECT_EQ(Flowing(up), std::vector<int>(up.begin(), up.begin() + c.sent_back));
    for (int s : Flowing(up)) {
      EXPECT_NEAR(BallAt(s)._velocity.Magnitude(), 10 * dt, 1e-6);
      EXPECT_LT(BallAt(s)._velocity.y, 0);
    }
  }
}

TEST_F(FlowTest, TwoDifferentColouredKindsMeetingMixIntoKindThree) {
  struct Case {
    int kind_a, kind_b;
    bool joined;  // the middle straight joins them
    int updated_a, updated_b;
  };
  const Case cases[] = {
      {1, 2, true, 3, 3},
      {1, 1, true, 1, 1},
      {0, 2, true, 0, 2},
      {1, 2, false, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind_a) + "+" + std::to_string(c.kind_b) +
                 (c.joined ? "" : " apart"));
    StartGame({Layout({Piece(0, -2.5f, 0, 180, c.kind_a), Piece(3, 0, 0, c.joined ? 0.0f : 90.0f),
                       Piece(0, 2.5f, 0, 0, c.kind_b), Piece(1, 0, 2.5f, 0)})});
    Capacities({{0, 12}, {3, 12}});
    board().ADD_BALLS_DELAY_SECONDS = 0;
    board().BALLS_SOURCE_MAX_BALLS = 8;
    board()._frame = 100;
    board().UpdateBallGrids();
    board().BFSPipes(0.02f);
    EXPECT_EQ(board()._water_sources_updated_balls_type[0], c.updated_a);
    EXPECT_EQ(board()._water_sources_updated_balls_type[1], c.updated_b);
    ASSERT_EQ(Enabled(), 4);
    EXPECT_EQ(BallAt(0)._ball_type, c.kind_a) << "a source emits its own kind, not the mix";
    EXPECT_EQ(BallAt(2)._ball_type, c.kind_b);
    EXPECT_EQ(board()._bfs_water_source_index[1][1][0], c.joined ? 0 : -1);
  }
}

// Source on the left of a straight and a bowl: one network of capacity 2 + 2 + 2 by default.
std::string Row() {
  return Layout({Piece(0, -2.5f, 0, 180, 1), Piece(3, 0, 0, 0), Piece(1, 2.5f, 0, 0)});
}

TEST_F(FlowTest, ASourceEmitsTwoParticlesAtRestOnARingAroundItsCentre) {
  for (int kind : {1, 0}) {
    SCOPED_TRACE(kind);
    StartGame({Layout({Piece(0, -2.5f, 0, 180, kind), Piece(3, 0, 0, 0), Piece(1, 2.5f, 0, 0)})});
    Capacities({{0, 12}, {3, 12}, {1, 12}});
    board().ADD_BALLS_DELAY_SECONDS = 0.05f;
    board().BALLS_SOURCE_MAX_BALLS = 8;
    board()._frame = 40;
    PieceAt(0, 0)->_data._alpha1 = 1;
    board().UpdateBallGrids();
    engine::Random::InitState(77);
    const float dt = 0.02f;
    board().BFSPipes(dt);

    // The same draws again: angle, (the sprite of plain water), offset; per particle.
    engine::Random::InitState(77);
    const engine::Vec2 origin{-2.5f, 0};
    ASSERT_EQ(Enabled(), 2);
    for (int s = 0; s < 2; ++s) {
      float t = engine::Random::Range(0.0f, 2.0f * 3.14159265358979f);
      if (kind == 0) engine::Random::Range(0, static_cast<int>(board()._ball_sprites.size()));
      float u = engine::Random::Range(0.1f, 0.7f);
      const Ball& b = BallAt(s);
      EXPECT_FLOAT_EQ(b._position.x, origin.x + std::cos(t) * u);
      EXPECT_FLOAT_EQ(b._position.y, origin.y - std::sin(t) * u);
      EXPECT_EQ(b._prev_position, origin);
      EXPECT_EQ(b._velocity, (engine::Vec2{0, 0}));
      EXPECT_EQ(b._grid, (Grid{0, 0, 0}));
      EXPECT_EQ(b._ball_type, kind);
      EXPECT_FLOAT_EQ(b._radius, board().PARTICLE_MIN_RADIUS + 0.8f * dt)
          << "born tiny, grown once";
      EXPECT_FLOAT_EQ(b._sprite_scale, b._radius / 0.2f * 0.35f);
    }
    EXPECT_EQ(board()._last_frame_added_water[0], 40);
    EXPECT_TRUE(board()._add_water_to_source[0]);
    EXPECT_FLOAT_EQ(PieceAt(0, 0)->_data._alpha1, 0) << "the covers were updated";
  }
}

TEST_F(FlowTest, EmissionNeedsRoomInTheNetworkALongerWaitThanTheDelayAndAnUncrowdedSource) {
  struct Case {
    const char* what;
    int frames_since;  // since the source last emitted
    int in_source;     // particles already in the source's pipe
    int source_limit;  // BALLS_SOURCE_MAX_BALLS
    int capacity;      // of each of the three pieces
    int emitted;
  };
  const Case cases[] = {
      {"waited exactly the delay", 2, 0, 8, 12, 0},
      {"waited longer", 3, 0, 8, 12, 2},
      {"source at its limit: both attempts still go", 3, 3, 3, 12, 2},
      {"source over its limit", 3, 4, 3, 12, 0},
      {"network full", 3, 3, 8, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartGame({Row()});
    Quiet();
    Capacities({{0, c.capacity}, {3, c.capacity}, {1, c.capacity}});
    board().ADD_BALLS_DELAY_SECONDS = 0.5f;
    board().BALLS_SOURCE_MAX_BALLS = c.source_limit;
    board()._frame = 50;
    board()._last_frame_added_water[0] = 50 - c.frames_since;
    PutMany(c.in_source, {-2.5f, 0}, {0, 0, 0});
    board().UpdateBallGrids();
    board().BFSPipes(0.25f);  // 2 x 0.25 s is exactly the delay
    EXPECT_EQ(Enabled() - c.in_source, c.emitted);
    EXPECT_EQ(board()._add_water_to_source[0], c.capacity * 3 > c.in_source);
    if (c.emitted > 0) {
      EXPECT_EQ(board()._last_frame_added_water[0], 50);
    }
  }
}

TEST_F(FlowTest, TheFirstStepOfEveryLevelEmitsAtOnce) {
  StartGame({Row(), Row()});
  Capacities({{0, 12}, {3, 12}, {1, 12}});
  board().ADD_BALLS_DELAY_SECONDS = 0.1f;
  board().BALLS_SOURCE_MAX_BALLS = 8;
  Steps(10);
  gameplay().GoToNextLevel();
  ASSERT_EQ(board()._last_frame_added_water[0], 0);
  Steps(1);
  EXPECT_EQ(Enabled(), 2) << "_frame keeps counting across levels";
  EXPECT_EQ(board()._last_frame_added_water[0], board()._frame);
}

TEST_F(FlowTest, ParticlesGrowInReachedPipesAndShrinkAwayInCutOffOnes) {
  // Source, crossing, bowl: the crossing's horizontal pipe is reached, its vertical one is not.
  StartGame({Layout({Piece(0, -2.5f, 0, 180, 1), Piece(4, 0, 0, 0), Piece(1, 2.5f, 0, 0)})});
  Quiet();
  Capacities({{0, 12}, {4, 12}, {1, 12}});
  int reached = Put(0.3f, 0, {1, 0, 0});
  int cut_off = Put(0, 0.3f, {1, 0, 1});
  BallAt(reached)._radius = 0.1f;
  BallAt(cut_off)._scale_mul = 1.5f;
  board().UpdateBallGrids();
  const float dt = 0.05f;  // 0.04 units of radius per pass
  const float expected_reached[] = {0.14f, 0.18f, 0.2f, 0.2f, 0.2f};
  const float expected_cut_off[] = {0.16f, 0.12f, 0.08f, 0.04f, 0.002f};
  for (int pass = 0; pass < 5; ++pass) {
    SCOPED_TRACE(pass);
    board().BFSPipes(dt);
    EXPECT_NEAR(BallAt(reached)._radius, expected_reached[pass], 1e-6);
    EXPECT_NEAR(BallAt(cut_off)._radius, expected_cut_off[pass], 1e-6);
    EXPECT_EQ(BallAt(cut_off)._enabled, pass < 4);
    EXPECT_FLOAT_EQ(BallAt(cut_off)._sprite_scale, BallAt(cut_off)._radius / 0.2f * 0.35f * 1.5f);
  }
  EXPECT_FALSE(BallAt(cut_off)._enabled);
}

TEST_F(FlowTest, WaterInAPipeTurnedAwayFromTheSourceVanishes) {
  StartGame({Row()});
  // An empty source of capacity 0 asks nothing back, so the straight's water is not pushed.
  Capacities({{0, 0}, {3, 12}, {1, 12}});
  board().ADD_BALLS_DELAY_SECONDS = 1e9f;
  std::vector<int> in_pipe;
  for (float x : {-0.6f, -0.2f, 0.2f, 0.6f}) in_pipe.push_back(Put(x, 0, {1, 0, 0}));
  for (int s : in_pipe) BallAt(s)._radius = 0.1f;
  Steps(10);
  for (int s : in_pipe) EXPECT_FLOAT_EQ(BallAt(s)._radius, 0.2f) << "grown while reached";
  Tap(0, 0);
  RunFor(0.2);  // past the half turn: the straight now stands upright
  ASSERT_FALSE(board()._bfs_visited[1][0][0]);
  RunFor(0.3);  // 0.25 s takes a full-size particle down to nothing
  for (int s : in_pipe) EXPECT_FALSE(BallAt(s)._enabled);
}

TEST_F(FlowTest, WhenEveryNetworkIsFullEachUnitOfSurplusDrainsOneParticleInItsSource) {
  struct Case {
    const char* what;
    bool second_network_empty;  // a second source whose network still needs water
    int drained;
  };
  const Case cases[] = {{"all full", false, 3}, {"another network needs water", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two rows of source, straight, bowl; capacity 2 each, so 6 per network.
    StartGame({Layout({Piece(0, -2.5f, -1.25f, 180, 1), Piece(3, 0, -1.25f, 0),
                       Piece(1, 2.5f, -1.25f, 0), Piece(0, -2.5f, 1.25f, 180, 1),
                       Piece(3, 0, 1.25f, 0), Piece(1, 2.5f, 1.25f, 0)})});
    Quiet();
    Capacities({{0, 2}, {3, 2}, {1, 2}});
    PutMany(2, {0, -1.25f}, {1, 0, 0});
    std::vector<int> source = PutMany(5, {-2.5f, -1.25f}, {0, 0, 0});
    PutMany(2, {2.5f, -1.25f}, {2, 0, 0});
    if (!c.second_network_empty) {
      PutMany(2, {-2.5f, 1.25f}, {0, 1, 0});
      PutMany(2, {0, 1.25f}, {1, 1, 0});
      PutMany(2, {2.5f, 1.25f}, {2, 1, 0});
    }
    board().UpdateBallGrids();
    const float dt = 0.02f;
    board().BFSPipes(dt);
    for (int i = 0; i < 5; ++i) {
      float expected = i < c.drained ? 0.2f - 0.8f * dt : 0.2f;
      EXPECT_FLOAT_EQ(BallAt(source[static_cast<std::size_t>(i)])._radius, expected)
          << "source particle " << i;
    }
    if (c.drained > 0) {
      EXPECT_EQ(board()._current_water_from_source[0], board()._max_water_from_source[0]);
    }
  }
}

}  // namespace
}  // namespace aquaturn::testing

namespace aquaturn::testing {
namespace {

// The pushes across one side take the pipe's particles in the order the scan would choose them:
// the first nearest not pushed yet. Pushes across other sides flag particles in between.
TEST(FlowOrdersTest, OrderedPushesChooseAsTheNearestUnpushedScan) {
  const float nan = std::nanf("");
  struct Case {
    const char* what;
    std::vector<float> xs, ys;
    std::vector<int> flagged_between;  // flagged by another side after each ordered push
  };
  const Case cases[] = {
      {"distinct distances", {3, 1, 2, 0.5f, 4}, {0, 0, 0, 0, 0}, {}},
      {"ties go to the earlier place", {1, -1, 0, 1, -1}, {0, 0, 1, 0, 0}, {}},
      {"another side flags the next nearest", {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0}, {1, 3}},
      {"a coordinate not a number: the side is scanned", {2, nan, 1, 3}, {0, 0, 0, 0}, {}},
      {"an infinite distance comes last", {1e30f, 1, 2}, {0, 0, 0}, {}},
      {"one particle", {7}, {7}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int count = static_cast<int>(c.xs.size());
    const engine::Vec2 centre{0, 0};
    std::vector<std::uint8_t> flowing(static_cast<std::size_t>(count) + 4, 0);
    std::vector<std::uint8_t> reference = flowing;
    // The scan's choice, written out: the first place with the least squared distance, where
    // a distance that is not a number is never below another (the scan in list order).
    auto scan = [&](const std::vector<std::uint8_t>& flags) {
      int chosen = -1;
      float best = 0;
      for (int i = 0; i < count; ++i) {
        if (flags[static_cast<std::size_t>(i)]) continue;
        const float dx = centre.x - c.xs[static_cast<std::size_t>(i)];
        const float dy = centre.y - c.ys[static_cast<std::size_t>(i)];
        const float d = dx * dx + dy * dy;
        if (chosen < 0 || d < best) {
          chosen = i;
          best = d;
        }
      }
      return chosen;
    };
    FlowOrders orders;
    orders.Start();
    std::size_t between = 0;
    for (int push = 0; push <= count; ++push) {
      const int expected = scan(reference);
      const int chosen = orders.Next(2, centre, c.xs.data(), c.ys.data(), flowing.data(), count);
      ASSERT_EQ(chosen, expected) << "push " << push;
      if (chosen < 0) break;
      flowing[static_cast<std::size_t>(chosen)] = reference[static_cast<std::size_t>(chosen)] = 1;
      if (between < c.flagged_between.size()) {
        const int other = scan(reference);
        if (other >= 0 && push + 1 == c.flagged_between[between]) {
          flowing[static_cast<std::size_t>(other)] = reference[static_cast<std::size_t>(other)] = 1;
          ++between;
        }
      }
    }
  }
}

}  // namespace
}  // namespace aquaturn::testing
