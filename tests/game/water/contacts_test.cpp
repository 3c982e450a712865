// Particle-to-particle contacts: who touches, the inelastic contact, the push, changes of kind.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/random.h"
#include "game/board_fixture.h"

namespace aquaturn::testing {
namespace {

using engine::Vec2;

class ContactTest : public BoardTest {
 protected:
  // Starts a layout with an empty pool and a push of known stiffness at full strength.
  void Start(const std::string& layout) {
    StartGame({layout});
    EmptyPool();
    board().BALL_TO_BALL_COLLISION_FORCE = 0.1f;
    board()._frame = 1000;  // long after start-up
    board()._ball_hit_vibration = false;
  }
  Ball& Put(int slot, Vec2 position, Vec2 velocity, Grid grid, float radius = 0.2f, int kind = 0) {
    Ball& b = PlaceBall(slot, position, velocity, grid);
    b._radius = radius;
    b._ball_type = kind;
    b._frames_to_change_type = 0;
    b._changing_type_resize_time_left = 0;
    return b;
  }
  // Enters the enabled particles into the square hash, as the start of a step does.
  void Hash() { board().RebuildSquares(); }
  void Contacts() {
    Hash();
    board().BallToBallCollision(kDt);
  }
};

const std::string kStraights = Layout({Piece(3, -1.25f, 0, 0), Piece(3, 1.25f, 0, 0)});

TEST_F(ContactTest, ParticlesTouchCloserThanTheGeometricMeanOfTheirDiameters) {
  struct Case {
    const char* name;
    float ra, rb, distance;
    bool partner_enabled;
    bool touch;
  };
  const Case cases[] = {
      {"full size, 0.39 apart", 0.2f, 0.2f, 0.39f, true, true},
      {"full size, 0.41 apart", 0.2f, 0.2f, 0.41f, true, false},
      // 2 x sqrt(0.002 x 0.2) = 0.04: a new drop touches only very close.
      {"new drop at 0.039", 0.002f, 0.2f, 0.039f, true, true},
      {"new drop at 0.041", 0.002f, 0.2f, 0.041f, true, false},
      {"switched-off partner", 0.2f, 0.2f, 0.2f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(kStraights);
    // Diagonal and across a hash square's edge, so the neighbouring squares are searched.
    const Vec2 p{0.79f, 0.39f};
    Ball& a = Put(3, p, {1, 0}, {1, 0, 0}, c.ra);
    Ball& b = Put(8, p + Vec2{0.6f, 0.8f} * c.distance, {-1, 0}, {1, 0, 0}, c.rb);
    board()._frame = 777;
    Hash();
    b._enabled = c.partner_enabled;  // still listed in its square
    board().BallToBallCollision(kDt);
    // Each touching pair is handled once.
    EXPECT_EQ(a._outside_force, c.touch ? 1 : 0);
    EXPECT_EQ(b._outside_force, c.touch ? 1 : 0);
    EXPECT_EQ(a._last_particle_collision_frame, c.touch ? 777 : 0);
    EXPECT_EQ(b._last_particle_collision_frame, c.touch ? 777 : 0);
  }
}

TEST_F(ContactTest, ContactGivesBothTheCommonNormalSpeedAndKeepsTangentialSpeeds) {
  struct Case {
    const char* name;
    float ra, rb;
    Vec2 offset;  // b from a
    Vec2 va, vb;
    Vec2 expected_a, expected_b;
  };
  const Case cases[] = {
      {"head-on, equal", 0.2f, 0.2f, {0.25f, 0}, {1, 0.5f}, {-1, -0.3f}, {0, 0.5f}, {0, -0.3f}},
      // Masses 0.008 and 0.001: u = (0.008 - 0.001) / 0.009.
      {"heavy meets light",
       0.2f,
       0.1f,
       {0.25f, 0},
       {1, 0.2f},
       {-1, 0.4f},
       {0.777778f, 0.2f},
       {0.777778f, 0.4f}},
      // Normal (0.6, 0.8): the moving one shares its speed with the one at rest.
      {"oblique", 0.2f, 0.2f, {0.15f, 0.2f}, {1.2f, 1.6f}, {0, 0}, {0.6f, 0.8f}, {0.6f, 0.8f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(kStraights);
    Ball& a = Put(0, {1, 0}, c.va, {1, 0, 0}, c.ra);
    Ball& b = Put(1, Vec2{1, 0} + c.offset, c.vb, {1, 0, 0}, c.rb);
    Contacts();
    EXPECT_VEC_NEAR(a._velocity, c.expected_a.x, c.expected_a.y, 1e-5f);
    EXPECT_VEC_NEAR(b._velocity, c.expected_b.x, c.expected_b.y, 1e-5f);
  }
}

TEST_F(ContactTest, PushGrowsWithTheOverlapFavoursTheLighterAndRampsUpOverTheFirstSecond) {
  struct Case {
    const char* name;
    int frame;  // steps of 0.02 s since the board was created
    float rb, distance;
    float force_a, force_b;  // along the normal (+x)
  };
  // Equal particles 0.3 apart overlap by 0.1: F = 0.1 / 0.02 / 0.02 x 0.1 = 25 and each gets
  // 2 x w x F x (other mass / total) = w x 25, pushing them apart.
  const Case cases[] = {
      {"start-up", 0, 0.2f, 0.3f, -0.45f * 25, 0.45f * 25},
      {"half a second", 25, 0.2f, 0.3f, -0.675f * 25, 0.675f * 25},
      {"one second", 50, 0.2f, 0.3f, -0.9f * 25, 0.9f * 25},
      {"long after", 100000, 0.2f, 0.3f, -0.9f * 25, 0.9f * 25},
      // Overlap 0.05: F = 12.5, G = 11.25; masses 8 : 1 of 9, so the light one gets 8 times
      // the acceleration of the heavy one.
      {"light partner", 1000, 0.1f, 0.25f, -2 * 11.25f / 9, 2 * 11.25f * 8 / 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(kStraights);
    board()._frame = c.frame;
    Ball& a = Put(0, {1, 0}, {0, 0}, {1, 0, 0});
    Ball& b = Put(1, {1 + c.distance, 0}, {0, 0}, {1, 0, 0}, c.rb);
    Contacts();
    EXPECT_VEC_NEAR(a._force, c.force_a, 0, 2e-4f);
    EXPECT_VEC_NEAR(b._force, c.force_b, 0, 2e-4f);
  }
}

// The pass against the plain loop it stands for: particles by ascending slot, their 3 x 3
// squares by column and row, each square's entries as stored, every touching pair resolved at
// once. A crowd in which particles meet many partners, some far down the list, over two
// cells, with kinds that change, in slots with gaps; velocities, forces and kinds must agree to
// the bit.
TEST_F(ContactTest, CrowdIsResolvedAsOnePairAfterAnotherInSearchOrder) {
  struct Case {
    const char* name;
    int particles;
    int slot_step;
    float spread;  // half-width of the crowd, world units
  };
  const Case cases[] = {
      {"dense heap", 70, 1, 0.5f},
      {"loose crowd in scattered slots", 120, 3, 1.2f},
      {"a few pairs", 9, 5, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(kStraights);
    engine::Random::InitState(11);
    for (int k = 0; k < c.particles; ++k) {
      const Vec2 p{engine::Random::Range(-c.spread, c.spread), engine::Random::Range(-0.3f, 0.3f)};
      const Grid g{p.x < 0 ? 0 : 1, 0, 0};
      Put(k * c.slot_step, p,
          {engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f)}, g,
          engine::Random::Range(0.05f, 0.2f), 1 + k % 3);
    }
    RotatingPipes& r = board();
    Hash();
    const std::vector<Ball> before = r._water._balls;
    const bool vibration = r._ball_hit_vibration;

    std::vector<std::array<int, 2>> resolved;
    for (const int i : r._water._slots_in_play) {
      const Ball& a = r._water._balls[static_cast<std::size_t>(i)];
      const int ci = r.Square_i(a._position.x), cj = r.Square_j(a._position.y);
      for (int col = std::max(ci - 1, 0); col <= std::min(ci + 1, r._water._squares_width - 1);
           ++col) {
        for (int row = std::max(cj - 1, 0); row <= std::min(cj + 1, r._water._squares_height - 1);
             ++row) {
          const Square& q = r.SquareAt(col, row);
          for (int m = 0; m < q._number_of_balls; ++m) {
            const int j = q._balls[static_cast<std::size_t>(m)];
            if (j <= i) continue;
            const Ball& b = r._water._balls[static_cast<std::size_t>(j)];
            const float dx = b._position.x - a._position.x, dy = b._position.y - a._position.y;
            if (dx * dx + dy * dy < 4.0f * a._radius * b._radius) {
              r.HandleBallsCollision(i, j, kDt);
              resolved.push_back({i, j});
            }
          }
        }
      }
    }
    ASSERT_FALSE(resolved.empty());
    const std::vector<Ball> expected = r._water._balls;

    // The pass's candidate tests and geometry four at a time and, where the processor has the
    // wider vector units, eight at a time, each width alone and both together.
    struct Width {
      bool wide_tests, wide_geometry;
      const char* what;
    };
    const Width widths[] = {{false, false, "four at a time"},
                            {true, false, "tests eight at a time"},
                            {false, true, "geometry eight at a time"},
                            {true, true, "eight at a time"}};
    for (const Width& width : widths) {
      if (width.wide_tests && !ContactScratch::WideTestsAvailable()) continue;
      if (width.wide_geometry && !ContactScratch::WideGeometryAvailable()) continue;
      SCOPED_TRACE(width.what);
      r._water._contact_scratch.wide_tests = width.wide_tests;
      r._water._contact_scratch.wide_geometry = width.wide_geometry;
      r._water._balls = before;
      r._ball_hit_vibration = vibration;
      board().BallToBallCollision(kDt);
      for (const int i : r._water._slots_in_play) {
        SCOPED_TRACE(i);
        const Ball& got = r._water._balls[static_cast<std::size_t>(i)];
        const Ball& want = expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(got._velocity.x, want._velocity.x);
        EXPECT_EQ(got._velocity.y, want._velocity.y);
        EXPECT_EQ(got._force.x, want._force.x);
        EXPECT_EQ(got._force.y, want._force.y);
        EXPECT_EQ(got._ball_type, want._ball_type);
      }
    }
  }
}

TEST_F(ContactTest, CoincidentCentresArePushedApartVertically) {
  // At most 1e-5 apart there is no direction to take: the normal is (0, 1), the distance 1e-6.
  const float overlap = 0.4f - 1e-6f;
  const float G = 0.9f * overlap / kDt / kDt * 0.1f;
  for (Vec2 offset : {Vec2{0, 0}, Vec2{5e-6f, 0}}) {
    SCOPED_TRACE(offset.x);
    Start(kStraights);
    Ball& a = Put(0, {1, 0}, {0, 1}, {1, 0, 0});
    Ball& b = Put(1, Vec2{1, 0} + offset, {0, -1}, {1, 0, 0});
    Contacts();
    EXPECT_VEC_NEAR(a._velocity, 0, 0, 1e-6f);
    EXPECT_VEC_NEAR(b._velocity, 0, 0, 1e-6f);
    EXPECT_VEC_NEAR(a._force, 0, -G, 1e-2f);
    EXPECT_VEC_NEAR(b._force, 0, G, 1e-2f);
  }
}

TEST_F(ContactTest, ChannelsOfOnePieceAndBowlAndInletDoNotTouch) {
  // A crossing in cell 0 and a destination in cell 1; h = 1.25 is the bowl layer.
  struct Case {
    const char* name;
    Grid ga;
    float za;
    Grid gb;
    float zb;
    bool touch;
  };
  const Case cases[] = {
      {"two channels of the crossing", {0, 0, 0}, 0, {0, 0, 1}, 0, false},
      {"one channel of the crossing", {0, 0, 1}, 0, {0, 0, 1}, 0, true},
      {"different slots of different cells", {0, 0, 1}, 0, {1, 0, 0}, 0, true},
      {"bowl above its inlet", {1, 0, 0}, 1.3f, {1, 0, 0}, 0.5f, false},
      {"inlet below its bowl", {1, 0, 0}, 1.2499f, {1, 0, 0}, 1.25f, false},
      {"both in the bowl", {1, 0, 0}, 1.3f, {1, 0, 0}, 1.25f, true},
      {"both in the inlet", {1, 0, 0}, 0.1f, {1, 0, 0}, 0.2f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(Layout({Piece(4, -1.25f, 0, 0), Piece(1, 1.25f, 0, 0)}));
    Ball& a = Put(0, {0.5f, 0}, {1, 0}, c.ga);
    Ball& b = Put(1, {0.6f, 0}, {-1, 0}, c.gb);
    a._position_z = c.za;
    b._position_z = c.zb;
    Contacts();
    EXPECT_EQ(a._outside_force, c.touch ? 1 : 0);
    EXPECT_EQ(a._velocity.x, c.touch ? 0.0f : 1.0f);
  }
}

TEST_F(ContactTest, NetworkKindDecidesWhichParticleTakesTheOthersKind) {
  // A source of kind 1 in cell 0, a straight in cell 1. The network that reached the first
  // particle's pipe decides.
  constexpr Grid kSource{0, 0, 0};
  constexpr Grid kPipe{1, 0, 0};
  struct Case {
    const char* name;
    int kind_a, kind_b;
    Grid ga, gb;
    int network;  // source index that reached a's pipe, -1 none
    int network_kind;
    int frames_a, frames_b;  // steps before they may change again
    int expected_a, expected_b;
    bool popped;
  };
  const Case cases[] = {
      {"network of a's kind", 1, 2, kPipe, kPipe, 0, 1, 0, 0, 1, 1, true},
      {"network of b's kind", 1, 2, kPipe, kPipe, 0, 2, 0, 0, 2, 2, true},
      {"mixed network", 1, 2, kPipe, kPipe, 0, 3, 0, 0, 3, 3, true},
      {"mixed, a in the source", 1, 2, kSource, kPipe, 0, 3, 0, 0, 1, 3, true},
      {"mixed, b in the source", 1, 2, kPipe, kSource, 0, 3, 0, 0, 3, 2, true},
      // Nothing changes, but the pop and the feedback still play.
      {"mixed, both in the source", 1, 2, kSource, kSource, 0, 3, 0, 0, 1, 2, true},
      {"network of neither kind", 1, 2, kPipe, kPipe, 0, 0, 0, 0, 1, 2, false},
      {"no network", 1, 2, kPipe, kPipe, -1, 1, 0, 0, 1, 2, false},
      {"same kind", 2, 2, kPipe, kPipe, 0, 1, 0, 0, 2, 2, false},
      {"a just changed", 1, 2, kPipe, kPipe, 0, 1, 1, 0, 1, 2, false},
      {"b just changed", 1, 2, kPipe, kPipe, 0, 1, 0, 1, 1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(Layout({Piece(0, -1.25f, 0, 180, 1), Piece(3, 1.25f, 0, 0)}));
    // Only a's pipe has been reached.
    for (auto& column : board()._bfs_water_source_index) {
      for (auto& cell : column) cell.fill(-1);
    }
    board()._bfs_water_source_index[c.ga.x][c.ga.y][c.ga.z] = c.network;
    board()._water_sources_updated_balls_type[0] = c.network_kind;
    Ball& a = Put(0, {0, 0}, {0, 0}, c.ga, 0.2f, c.kind_a);
    Ball& b = Put(1, {0.3f, 0}, {0, 0}, c.gb, 0.2f, c.kind_b);
    a._frames_to_change_type = c.frames_a;
    b._frames_to_change_type = c.frames_b;
    Contacts();
    EXPECT_EQ(a._ball_type, c.expected_a);
    EXPECT_EQ(b._ball_type, c.expected_b);
    // A particle that changed may not change again in this step.
    EXPECT_EQ(a._frames_to_change_type, c.expected_a != c.kind_a ? 1 : c.frames_a);
    EXPECT_EQ(b._frames_to_change_type, c.expected_b != c.kind_b ? 1 : c.frames_b);
    const float pop = c.popped ? 0.2f : 0.0f;
    EXPECT_FLOAT_EQ(a._changing_type_resize_time_left, pop);
    EXPECT_FLOAT_EQ(b._changing_type_resize_time_left, pop);
    EXPECT_EQ(board()._ball_hit_vibration, c.popped);
  }
}

TEST_F(ContactTest, ParticleChangesKindAtMostOncePerStep) {
  // Three touching particles in a mixed network. Particle 2 touches both others, but whenever
  // it meets one of another kind, that one has just turned mixed in its contact with the
  // other, so 2 keeps its kind.
  Start(kStraights);
  board()._bfs_water_source_index[1][0][0] = 0;
  board()._water_sources_updated_balls_type[0] = 3;
  Ball& p0 = Put(0, {1, 0}, {0, 0}, {1, 0, 0}, 0.2f, 1);
  Ball& p1 = Put(1, {1.3f, 0}, {0, 0}, {1, 0, 0}, 0.2f, 2);
  Ball& p2 = Put(2, {1.15f, 0.25f}, {0, 0}, {1, 0, 0}, 0.2f, 1);
  Contacts();
  EXPECT_EQ(p0._outside_force, 2);
  EXPECT_EQ(p2._outside_force, 2);
  EXPECT_EQ(p0._ball_type, 3);
  EXPECT_EQ(p1._ball_type, 3);
  EXPECT_EQ(p2._ball_type, 1);
  EXPECT_FLOAT_EQ(p2._changing_type_resize_time_left, 0);
}

}  // namespace
}  // namespace aquaturn::testing
