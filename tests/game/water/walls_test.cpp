// Particle-to-pipe walls: formula shapes, the piece frame, the bounce and the mask lookup.
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/board_fixture.h"
#include "game/small_ranges.h"

namespace aquaturn::testing {
namespace {

using engine::Vec2;

constexpr int kMaskSize = RotatingPipes::COLLIDER_SIZE;

class WallTest : public BoardTest {
 protected:
  void Start(const std::string& layout, engine::ParallelFor* parallel_for = nullptr) {
    StartGame(FixtureData({layout}), 1, parallel_for);
    board()._extra_pipe_walls =
        false;  // the plain pass; the tests of the extra walls switch them on
    EmptyPool();
    board()._ball_hit_vibration = false;
  }
  Ball& Put(int slot, Vec2 position, Vec2 velocity, Grid grid, float z = 0) {
    return PlaceBall(slot, position, velocity, grid, z);
  }
  // The outcome of one wall test: contact or not, and where and which way.
  struct Contact {
    bool hit;
    Vec2 position, normal;
  };
  Contact Result(bool hit) {
    return {hit, board()._collision_in_position, board()._collision_in_normal};
  }
};

// A mask to draw on: every pixel free with normal code 0.
std::vector<std::uint8_t> FreeMask() {
  std::vector<std::uint8_t> m(static_cast<std::size_t>(RotatingPipes::COLLIDER_BYTES));
  for (std::size_t i = 0; i < m.size(); i += 2) m[i] = 255;
  return m;
}
void SetPixel(std::vector<std::uint8_t>& m, int col, int row, int b0, int b1) {
  const std::size_t at = static_cast<std::size_t>(2 * (col * kMaskSize + row));
  m[at] = static_cast<std::uint8_t>(b0);
  m[at + 1] = static_cast<std::uint8_t>(b1);
}
// The frame point at the centre of a pixel, for the standard cell of 2.5.
float PixelCentre(int index) { return (static_cast<float>(index) + 0.5f) / 60.0f - 1.25f; }

enum class Shape { kSource, kDestination, kStraight };

TEST_F(WallTest, FormulaShapesPutThePointOnTheNearestWall) {
  struct Case {
    const char* name;
    Shape shape;
    Vec2 point;   // in the pipe frame
    float z = 0;  // depth, for the destination
    float cell = 2.5f;
    bool hit = false;
    Vec2 position{}, normal{};
  };
  const float d = 0.707107f;
  const Case cases[] = {
      {"source: in the bowl", Shape::kSource, {0.5f, 0}},
      {"source: in the outlet", Shape::kSource, {0.2f, -1.0f}},
      {"source: above the bowl", Shape::kSource, {0, 0.75f}, 0, 2.5f, true, {0, 0.7f}, {0, -1}},
      {"source: beside the bowl",
       Shape::kSource,
       {0.8f, 0.1f},
       0,
       2.5f,
       true,
       {0.694595f, 0.086824f},
       {-0.992278f, -0.124035f}},
      // dB = 0.081 is nearer than dC = 0.2: back onto the rim.
      {"source: below the bowl, off the outlet",
       Shape::kSource,
       {-0.5f, -0.6f},
       0,
       2.5f,
       true,
       {-0.448129f, -0.537755f},
       {0.640184f, 0.768221f}},
      // Above the centre line the outlet's walls do not count, however near.
      {"source: above the bowl, in line with the outlet wall",
       Shape::kSource,
       {0.32f, 0.9f},
       0,
       2.5f,
       true,
       {0.234507f, 0.659551f},
       {-0.335010f, -0.942215f}},
      // dB = 0.2657, dC = 0.05: the channel wall wins.
      {"source: beside the outlet",
       Shape::kSource,
       {0.35f, -0.9f},
       0,
       2.5f,
       true,
       {0.3f, -0.9f},
       {-1, 0}},
      {"source: below the cell",
       Shape::kSource,
       {0.1f, -1.3f},
       0,
       2.5f,
       true,
       {0.1f, -1.25f},
       {0, 1}},
      // The side and then the bottom apply; the bottom's normal is the one kept.
      {"source: below and beside",
       Shape::kSource,
       {0.4f, -1.3f},
       0,
       2.5f,
       true,
       {0.3f, -1.25f},
       {0, 1}},
      {"source: outlet of a larger cell", Shape::kSource, {0, -1.4f}, 0, 3.0f},
      {"destination: bowl centre", Shape::kDestination, {0, 0}, 1.25f},
      {"destination: beyond the bowl rim",
       Shape::kDestination,
       {1.0f, 0},
       1.3f,
       2.5f,
       true,
       {0.96f, 0},
       {-1, 0}},
      {"destination: bowl rim on a slant",
       Shape::kDestination,
       {0.6f, 0.8f},
       1.25f,
       2.5f,
       true,
       {0.576f, 0.768f},
       {-0.6f, -0.8f}},
      {"destination: in the inlet", Shape::kDestination, {0.1f, -0.5f}},
      {"destination: beside the inlet",
       Shape::kDestination,
       {0.4f, -0.5f},
       0,
       2.5f,
       true,
       {0.3f, -0.5f},
       {-1, 0}},
      {"destination: on the inlet wall",
       Shape::kDestination,
       {0.3f, -0.5f},
       0,
       2.5f,
       true,
       {0.3f, -0.5f},
       {-1, 0}},
      // The inlet is closed at the centre.
      {"destination: past the inlet end",
       Shape::kDestination,
       {0.1f, 0.2f},
       0,
       2.5f,
       true,
       {0.1f, 0},
       {0, -1}},
      {"destination: inlet end corner",
       Shape::kDestination,
       {0.4f, 0.1f},
       0,
       2.5f,
       true,
       {0.3f, 0},
       {-d, -d}},
      {"destination: below the cell",
       Shape::kDestination,
       {-0.4f, -1.3f},
       0,
       2.5f,
       true,
       {-0.3f, -1.25f},
       {d, d}},
      {"straight: in the channel", Shape::kStraight, {0.1f, 1.2f}},
      {"straight: beside the channel",
       Shape::kStraight,
       {-0.35f, 0},
       0,
       2.5f,
       true,
       {-0.3f, 0},
       {1, 0}},
      {"straight: past a closed end",
       Shape::kStraight,
       {0.1f, 1.3f},
       0,
       2.5f,
       true,
       {0.1f, 1.25f},
       {0, -1}},
      {"straight: on the bottom edge",
       Shape::kStraight,
       {0, -1.25f},
       0,
       2.5f,
       true,
       {0, -1.25f},
       {0, 1}},
      {"straight: past an end corner",
       Shape::kStraight,
       {0.4f, 1.3f},
       0,
       2.5f,
       true,
       {0.3f, 1.25f},
       {-d, -d}},
      {"straight: channel of a larger cell", Shape::kStraight, {0, 1.4f}, 0, 3.0f},
  };
  Start(Layout({Piece(3, 0, 0, 0)}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board()._grid_square_size = c.cell;
    bool hit = false;
    switch (c.shape) {
      case Shape::kSource:
        hit = board().BallCollidePipe0(c.point);
        break;
      case Shape::kDestination:
        hit = board().BallCollidePipe1(c.point, c.z);
        break;
      case Shape::kStraight:
        hit = board().BallCollidePipe3(c.point);
        break;
    }
    ASSERT_EQ(hit, c.hit);
    if (!c.hit) continue;
    EXPECT_VEC_NEAR(board()._collision_in_position, c.position.x, c.position.y, 1e-5f);
    EXPECT_VEC_NEAR(board()._collision_in_normal, c.normal.x, c.normal.y, 1e-5f);
  }
}

TEST_F(WallTest, SourceOutletWallWithNothingToCorrectKeepsThePreviousNormal) {
  // Exactly on the outlet wall (|x| = 0.3 is not inside), nearer to it than to the bowl rim,
  // but neither beyond it nor below the cell: the normal is left as the last test wrote it.
  Start(Layout({Piece(0, 0, 0, 0)}));
  board()._collision_in_normal = {0.6f, 0.8f};
  ASSERT_TRUE(board().BallCollidePipe0({0.3f, -0.8f}));
  EXPECT_VEC_NEAR(board()._collision_in_position, 0.3f, -0.8f, 0);
  EXPECT_VEC_NEAR(board()._collision_in_normal, 0.6f, 0.8f, 0);
}

TEST_F(WallTest, PipeCollideTestsInThePieceFrameAndTurnsTheResultBack) {
  struct Case {
    const char* name;
    int type;
    float rotation;  // quarter turns, clockwise
    int slot;
    Vec2 offset;  // from the cell centre
    float z;
    bool hit;
    Vec2 position, normal;
  };
  const float d = 0.707107f;
  const Case cases[] = {
      // A destination's inlet is closed at the centre; past it the normal points back along
      // the inlet, towards the side the inlet opens on.
      {"destination open left", 1, 0, 0, {0.2f, 0}, 0, true, {0, 0}, {-1, 0}},
      {"destination open up", 1, 1, 0, {0, -0.2f}, 0, true, {0, 0}, {0, 1}},
      {"destination open right", 1, 2, 0, {-0.2f, 0}, 0, true, {0, 0}, {1, 0}},
      {"destination open down", 1, 3, 0, {0, 0.2f}, 0, true, {0, 0}, {0, -1}},
      {"in the inlet open left", 1, 0, 0, {-0.6f, 0}, 0, false, {}, {}},
      {"source outlet to the left", 0, 0, 0, {-0.9f, 0.35f}, 0, true, {-0.9f, 0.3f}, {0, -1}},
      {"straight across", 3, 0, 0, {0.5f, -0.4f}, 0, true, {0.5f, -0.3f}, {0, 1}},
      // Half way through a turn the channel lies on the diagonal from top left to bottom right.
      {"straight mid-turn", 3, 0.5f, 0, {0.4f, 0.4f}, 0, true, {0.212132f, 0.212132f}, {-d, -d}},
      {"crossing, first channel", 4, 0, 0, {0.4f, 0}, 0, false, {}, {}},
      {"crossing, second channel", 4, 0, 1, {0.4f, 0}, 0, true, {0.3f, 0}, {-1, 0}},
      {"crossing, second channel along", 4, 0, 1, {0, 0.4f}, 0, false, {}, {}},
  };
  Start(Layout({Piece(3, 0, 0, 0)}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(board().PipeCollide(c.offset, c.z, c.type, c.slot, c.rotation), c.hit);
    if (!c.hit) continue;
    EXPECT_VEC_NEAR(board()._collision_in_position, c.position.x, c.position.y, 1e-5f);
    EXPECT_VEC_NEAR(board()._collision_in_normal, c.normal.x, c.normal.y, 1e-5f);
  }
}

TEST_F(WallTest, WallBouncesTheSpeedIntoItAtATenthAndKeepsTheSpeedAlongIt) {
  // A straight from left to right in cell (0, 0), centre (-2.5, 0); the particle is 0.4 below
  // its centre line, so it goes back onto the lower wall at y = -0.3, normal (0, 1).
  struct Case {
    const char* name;
    Vec2 velocity;
    float threshold;
    Vec2 expected;
    bool hit_feedback;
  };
  const Case cases[] = {
      {"straight into the wall", {0, -2}, 1.5f, {0, 0.2f}, true},
      {"into the wall, below the feedback speed", {0, -2}, 2.5f, {0, 0.2f}, false},
      {"slanting into the wall", {1, -1}, 0, {1, 0.1f}, true},
      {"along the wall", {1, 0}, 0, {1, 0}, false},
      {"away from the wall", {0, 1}, 0, {0, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(Layout({Piece(3, -2.5f, 0, 0), Piece(3, 2.5f, 0, 0)}));
    board().BALL_TO_PIPE_POWER_SOUND_THREASHOLD = c.threshold;
    Ball& b = Put(4, {-2.0f, -0.4f}, c.velocity, {0, 0, 0}, 0.3f);
    b._prev_position = {-2.1f, -0.3f};
    board().BallToPipeCollision(0.02f);
    EXPECT_VEC_NEAR(b._position, -2.0f, -0.3f, 1e-6f);
    EXPECT_VEC_NEAR(b._velocity, c.expected.x, c.expected.y, 1e-6f);
    EXPECT_EQ(board()._ball_hit_vibration, c.hit_feedback);
    // Only the position and the velocity change.
    EXPECT_FLOAT_EQ(b._position_z, 0.3f);
    EXPECT_VEC_NEAR(b._prev_position, -2.1f, -0.3f, 0);
  }
}

TEST_F(WallTest, ParticleInACellWithoutAPieceIsLoggedAndLeftAlone) {
  Start(Layout({Piece(3, -2.5f, 0, 0), Piece(3, 2.5f, 0, 0)}));
  Ball& lost = Put(0, {0.2f, 0.9f}, {0, -3}, {1, 0, 0});
  Ball& held = Put(1, {2.5f, 0.5f}, {0, 0}, {2, 0, 0});
  Ball& off = Put(2, {2.5f, 0.5f}, {0, 0}, {2, 0, 0});
  off._enabled = false;
  board().BallToPipeCollision(0.02f);
  EXPECT_TRUE(game().log().Contains("Null object 1, 0"));
  EXPECT_VEC_NEAR(lost._position, 0.2f, 0.9f, 0);
  EXPECT_VEC_NEAR(lost._velocity, 0, -3, 0);
  // The pass goes on with the next particle; switched-off ones are not touched.
  EXPECT_VEC_NEAR(held._position, 2.5f, 0.3f, 1e-6f);
  EXPECT_VEC_NEAR(off._position, 2.5f, 0.5f, 0);
}

TEST_F(WallTest, MaskLookupReadsThePixelUnderThePoint) {
  // A drawn mask in the bend's slot: free everywhere except where a case draws.
  struct Case {
    const char* name;
    Vec2 point;
    int col, row;  // pixel the case draws on
    int b0, b1;
    bool hit;
    Vec2 position;  // frame
    Vec2 normal;
  };
  const float c0 = PixelCentre(0), c75 = PixelCentre(75), c149 = PixelCentre(149);
  const Case cases[] = {
      // Free pixels inside the mask never hold a particle, whatever their normal.
      {"free inside", {0.31f, -0.69f}, 0, 0, 255, 64, false, {}, {}},
      {"x' = -1.25 is column 0", {-1.25f, 0.01f}, 0, 75, 255, 64, false, {}, {}},
      // Outside the square the point goes back onto the border pixel it is nearest to.
      {"x' = -1.26 is outside", {-1.26f, 0.01f}, 0, 75, 255, 64, true, {c0, c75}, {1, 0}},
      {"x' = +1.25 is outside, read at column 149",
       {1.25f, 0.01f},
       149,
       75,
       255,
       192,
       true,
       {c149, c75},
       {-1, 0}},
      {"far below", {0.01f, -40}, 75, 0, 255, 0, true, {c75, c0}, {0, 1}},
      // A wall pixel sends the point to the free pixel it names, with that pixel's normal
      // (every free pixel of the drawn mask has code 0).
      {"wall pixel", {0.31f, -0.69f}, 93, 33, 75, 10, true, {0.008333f, -1.075f}, {0, 1}},
      {"outside over a wall pixel",
       {0.31f, 1.4f},
       93,
       149,
       75,
       10,
       true,
       {0.008333f, -1.075f},
       {0, 1}},
  };
  Start(Layout({Piece(2, 0, 0, 0)}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> mask = FreeMask();
    SetPixel(mask, c.col, c.row, c.b0, c.b1);
    board()._pipe_colliders_array[2] = mask;
    ASSERT_EQ(board().BallCollidePipe(2, c.point), c.hit);
    if (!c.hit) continue;
    EXPECT_VEC_NEAR(board()._collision_in_position, c.position.x, c.position.y, 1e-6f);
    EXPECT_VEC_NEAR(board()._collision_in_normal, c.normal.x, c.normal.y, 1e-6f);
  }
  EXPECT_FALSE(game().log().Contains("Error pipe"));
}

TEST_F(WallTest, MaskNormalCodesTurnClockwiseFromUp) {
  Start(Layout({Piece(2, 0, 0, 0)}));
  struct Case {
    int code;
    Vec2 normal;
  };
  const float d = 0.707107f;
  const Case cases[] = {{0, {0, 1}}, {32, {d, d}}, {64, {1, 0}}, {128, {0, -1}}, {192, {-1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::vector<std::uint8_t> mask = FreeMask();
    SetPixel(mask, 0, 75, 255, c.code);
    board()._pipe_colliders_array[2] = mask;
    ASSERT_TRUE(board().BallCollidePipe(2, {-2, 0.01f}));
    EXPECT_VEC_NEAR(board()._collision_in_normal, c.normal.x, c.normal.y, 1e-6f);
  }
}

TEST_F(WallTest, WallPixelNamingNoFreePixelIsReportedAndStillMovesThePoint) {
  Start(Layout({Piece(2, 0, 0, 0)}));
  std::vector<std::uint8_t> mask = FreeMask();
  SetPixel(mask, 93, 33, 75, 10);  // names (75, 10) ...
  SetPixel(mask, 75, 10, 80, 64);  // ... which is a wall pixel too
  SetPixel(mask, 93, 34, 200, 3);  // names a pixel that does not exist
  board()._pipe_colliders_array[2] = mask;

  ASSERT_TRUE(board().BallCollidePipe(2, {0.31f, -0.69f}));  // pixel (93, 33)
  EXPECT_EQ(game().log().Count("Error pipe"), 1);
  EXPECT_VEC_NEAR(board()._collision_in_position, 0.008333f, -1.075f, 1e-6f);
  EXPECT_VEC_NEAR(board()._collision_in_normal, 1, 0, 1e-6f);  // code 64 of the named pixel

  ASSERT_TRUE(board().BallCollidePipe(2, {0.31f, -0.675f}));  // pixel (93, 34)
  EXPECT_EQ(game().log().Count("Error pipe"), 2);
}

TEST_F(WallTest, AtTheStandardCellSizeTheLookupPicksTheMaskPixelOfItsOwnScale) {
  // Every pixel names itself, so the contact point tells which pixel was read (each read also
  // reports the bad mask). The mask's own scale is col = floor((x' + 1.25) x 60); the points
  // straddle every pixel edge by a few float steps.
  Start(Layout({Piece(2, 0, 0, 0)}));
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(RotatingPipes::COLLIDER_BYTES));
  for (int col = 0; col < kMaskSize; ++col) {
    for (int row = 0; row < kMaskSize; ++row) SetPixel(mask, col, row, col, row);
  }
  board()._pipe_colliders_array[2] = mask;
  for (int k = 0; k <= kMaskSize; ++k) {
    float x = static_cast<float>(k) / 60.0f - 1.25f;
    for (int i = 0; i < 4; ++i) x = std::nextafter(x, -10.0f);
    for (int i = 0; i < 9; ++i, x = std::nextafter(x, 10.0f)) {
      const int col = std::clamp(static_cast<int>(std::floor((x + 1.25f) * 60.0f)), 0, 149);
      ASSERT_TRUE(board().BallCollidePipe(2, {x, x}));
      EXPECT_NEAR(board()._collision_in_position.x, PixelCentre(col), 1e-5f) << "x' = " << x;
      EXPECT_NEAR(board()._collision_in_position.y, PixelCentre(col), 1e-5f) << "y' = " << x;
    }
  }
}

TEST_F(WallTest, MaskWallsGrowWithTheCell) {
  // The bend mask on a cell of 3 must hold the same shape as on the standard 2.5, 1.2 times
  // larger: same pixels, same normals, contact points 1.2 times as far from the centre.
  // Pixel centres inside the mask and a border of three pixels outside it.
  Start(Layout({Piece(2, 0, 0, 0)}));
  int hits = 0;
  for (int col = -3; col < kMaskSize + 3; ++col) {
    for (int row = -3; row < kMaskSize + 3; ++row) {
      const Vec2 p{PixelCentre(col), PixelCentre(row)};
      board()._grid_square_size = 2.5f;
      const Contact standard = Result(board().BallCollidePipe(2, p));
      board()._grid_square_size = 3.0f;
      const Contact large = Result(board().BallCollidePipe(2, p * 1.2f));
      ASSERT_EQ(large.hit, standard.hit) << col << ", " << row;
      if (!standard.hit) continue;
      ++hits;
      ASSERT_NEAR(large.position.x, standard.position.x * 1.2f, 1e-5f) << col << ", " << row;
      ASSERT_NEAR(large.position.y, standard.position.y * 1.2f, 1e-5f) << col << ", " << row;
      ASSERT_EQ(large.normal, standard.normal) << col << ", " << row;
    }
  }
  EXPECT_GT(hits, 1000);  // the bend is mostly wall
}

TEST_F(WallTest, BendOfALargerCellPutsEscapedWaterBackIntoItsScaledChannel) {
  // Cell of 3, bend turned 0: its channel is a quarter ring around the top-left corner
  // (-1.5, 1.5), walls 0.95 and 1.55 from it on the standard cell, so 1.14 and 1.86 here.
  Start(Layout({Piece(2, 0, 0, 0)}, 3.0f));
  ASSERT_FLOAT_EQ(board()._grid_square_size, 3.0f);
  const Vec2 corner{-1.5f, 1.5f};
  const Vec2 out{0.707107f, -0.707107f};  // from the corner into the cell
  // 1.2 from the corner is in the channel; at the mask's own scale it would be in the wall.
  Ball& inside = Put(0, corner + out * 1.2f, out, {0, 0, 0});
  // 1.9 is just beyond the outer wall; at the mask's own scale it would be in the channel.
  Ball& beyond = Put(1, corner + out * 1.9f, out, {0, 0, 0});
  Ball& far = Put(2, corner + out * 3.5f, out, {0, 0, 0});
  const Vec2 inside_before = inside._position;
  board().BallToPipeCollision(0.02f);

  EXPECT_VEC_NEAR(inside._position, inside_before.x, inside_before.y, 0);
  for (const Ball* b : {&beyond, &far}) {
    const float r = engine::Distance(b->_position, corner);
    EXPECT_GT(r, 1.14f);
    EXPECT_LT(r, 1.86f);
    // Back on a free pixel, and now moving back into the channel.
    EXPECT_FALSE(board().PipeCollide(b->_position, 0, 2, 0, 0));
    EXPECT_LT(engine::Dot(b->_velocity, out), 0);
  }
}

TEST_F(WallTest, ExtraWallsAreOffByDefaultAndBorrowTheMatchingShapesWhenOn) {
  struct Case {
    const char* name;
    int type, slot;
    int twin_type;
    float twin_turns;  // quarter turns added to the twin's rotation
  };
  const Case cases[] = {
      {"double bend, first pipe", 5, 0, 2, 0},
      {"double bend, second pipe", 5, 1, 2, 2},
      {"second straight", 6, 0, 3, 0},
  };
  Start(Layout({Piece(5, 0, 0, 0)}));
  auto for_points = [](auto&& f) {
    for (float rotation : {0.0f, 1.0f, 2.0f, 3.0f, 0.5f}) {
      for (float x = -1.55f; x <= 1.6f; x += 0.1f) {
        for (float y = -1.55f; y <= 1.6f; y += 0.1f) f(rotation, Vec2{x, y});
      }
    }
  };

  int walls_while_off = 0;
  for_points([&](float rotation, Vec2 p) {
    for (int type : {5, 6, 8}) {
      for (int slot : {0, 1}) walls_while_off += board().PipeCollide(p, 0, type, slot, rotation);
    }
  });
  EXPECT_EQ(walls_while_off, 0);

  board()._extra_pipe_walls = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int hits = 0, differences = 0;
    for_points([&](float rotation, Vec2 p) {
      const Contact twin =
          Result(board().PipeCollide(p, 0, c.twin_type, 0, rotation + c.twin_turns));
      const Contact extra = Result(board().PipeCollide(p, 0, c.type, c.slot, rotation));
      hits += twin.hit;
      differences += extra.hit != twin.hit ||
                     (twin.hit && (extra.position != twin.position || extra.normal != twin.normal));
    });
    EXPECT_EQ(differences, 0);
    EXPECT_GT(hits, 100);
  }
}

TEST_F(WallTest, FourWayCrossUsesTheCrossMaskWhenOnAndNoWallsWithoutIt) {
  Start(Layout({Piece(8, 0, 0, 0)}));
  board()._extra_pipe_walls = true;
  // The cross mask: open on all four sides, free in the middle, wall in the corners.
  EXPECT_FALSE(board().PipeCollide({0, 0}, 0, 8, 0, 0));
  EXPECT_FALSE(board().PipeCollide({-1.2f, 0.1f}, 0, 8, 0, 0));
  EXPECT_TRUE(board().PipeCollide({0.9f, 0.9f}, 0, 8, 0, 0));

  // Its own slot is read: a drawn mask sending everything to (75, 10), normal code 128, shows
  // up turned back from the frame (local side 0 on the left): (0.0083, -1.075) -> (-1.075,
  // -0.0083), normal (0, -1) -> (-1, 0).
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(RotatingPipes::COLLIDER_BYTES));
  for (int col = 0; col < kMaskSize; ++col) {
    for (int row = 0; row < kMaskSize; ++row) SetPixel(mask, col, row, 75, 10);
  }
  SetPixel(mask, 75, 10, 255, 128);
  board()._pipe_colliders_array[8] = mask;
  ASSERT_TRUE(board().PipeCollide({0.5f, 0.5f}, 0, 8, 0, 0));
  EXPECT_VEC_NEAR(board()._collision_in_position, -1.075f, -0.008333f, 1e-5f);
  EXPECT_VEC_NEAR(board()._collision_in_normal, -1, 0, 1e-5f);

  // A board without a cross mask leaves the cross without walls.
  board()._pipe_colliders_array[8].clear();
  EXPECT_FALSE(board().PipeCollide({0.9f, 0.9f}, 0, 8, 0, 0));
  EXPECT_FALSE(board().PipeCollide({5, 5}, 0, 8, 0, 0));
}

TEST_F(WallTest, WallPassFollowsTheExtraWallsSwitch) {
  // A double bend turned 0: both pipes hug their own corner and the far corner of the cell is
  // wall for both of them, with the extra walls on.
  for (bool extra : {false, true}) {
    SCOPED_TRACE(extra);
    Start(Layout({Piece(5, 0, 0, 0)}));
    board()._extra_pipe_walls = extra;
    Ball& first = Put(0, {0, 0}, {0, 0}, {0, 0, 0});
    Ball& second = Put(1, {0, 0}, {0, 0}, {0, 0, 1});
    board().BallToPipeCollision(0.02f);
    EXPECT_EQ(first._position != Vec2(0, 0), extra);
    EXPECT_EQ(second._position != Vec2(0, 0), extra);
    if (extra) {
      // The two pipes push the particle to opposite corners.
      EXPECT_LT(engine::Dot(first._position, second._position), 0);
    }
  }
}

// What one wall pass leaves, to compare a pass on one thread with passes on several.
struct WallPassOutcome {
  std::vector<Vec2> positions, velocities;
  std::vector<std::string> log;
  bool felt = false;
  Vec2 last_position, last_normal;
};

// Particles that meet every kind of wall outcome in the pass, in an order where the slot order
// shows: contacts exactly on a source outlet's side wall, which take over the normal of the
// last contact before them (a straight's floor or roof, or another such contact), cells without
// a piece and a mask that names a wall pixel, both logged, and a crowd of ordinary contacts and
// misses around them.
class WallPassOrderTest : public WallTest {
 protected:
  WallPassOutcome Pass(engine::ParallelFor* parallel_for) {
    // Row 0: a bend, a source and a straight; row 1 has no pieces. The source, turned three
    // quarters, tests in the cell frame itself, so its outlet's side walls are exactly at
    // x = -0.3 and 0.3.
    Start(Layout({Piece(2, -2.5f, -1.25f, 0), Piece(0, 0, -1.25f, 90), Piece(3, 2.5f, -1.25f, 0)}),
          parallel_for);
    std::vector<std::uint8_t> mask = board()._pipe_colliders_array[2];
    SetPixel(mask, 93, 33, 75, 10);  // a wall pixel that names ...
    SetPixel(mask, 75, 10, 80, 64);  // ... another wall pixel
    board()._pipe_colliders_array[2] = mask;
    board().BALL_TO_PIPE_POWER_SOUND_THREASHOLD = 1.5f;
    board()._collision_in_normal = {0.6f, 0.8f};

    Put(0, {2.0f, -1.65f}, {0, -1}, {2, 0, 0});    // the straight's floor: normal (0, 1)
    Put(1, {-0.3f, -2.05f}, {0, -1}, {1, 0, 0});   // the outlet's side wall
    Put(2, {2.0f, -0.85f}, {0.5f, 1}, {2, 0, 0});  // the straight's roof: normal (0, -1)
    Put(3, {-0.3f, -2.25f}, {0, 2}, {1, 0, 0});    // the side wall, hard enough to feel
    Put(4, {0.3f, -2.0f}, {1, 1}, {1, 0, 0});      // the other side wall, after the last
    Put(5, {2.0f, 1.0f}, {0, 0}, {2, 1, 0});       // no piece
    Put(6, {-3.19f, -1.56f}, {1, 1}, {0, 0, 0});   // the broken mask pixel
    Put(7, {-2.0f, 1.5f}, {0, 0}, {0, 1, 0});      // no piece
    Put(12, {0.4f, 1.3f}, {0, 0}, {1, 1, 0});      // no piece
    for (int k = 0; k < 40; ++k) {
      const int slot = 13 + k;
      const float t = static_cast<float>(k);
      const float x = 2.5f + 0.05f * t - 1.0f, y = -1.25f + 0.5f * std::sin(t);
      Put(slot, {x, y}, {std::cos(t), std::sin(2 * t)}, {2, 0, 0});
    }
    board().BallToPipeCollision(0.02f);

    WallPassOutcome out;
    for (int slot = 0; slot < 53; ++slot) {
      const Ball& b = board()._water._balls[static_cast<std::size_t>(slot)];
      out.positions.push_back(b._position);
      out.velocities.push_back(b._velocity);
    }
    for (const engine::LogLine& line : game().log().lines()) {
      if (line.text.rfind("Null object", 0) == 0 || line.text == "Error pipe")
        out.log.push_back(line.text);
    }
    out.felt = board()._ball_hit_vibration;
    out.last_position = board()._collision_in_position;
    out.last_normal = board()._collision_in_normal;
    return out;
  }
};

TEST_F(WallPassOrderTest, OnOneThreadTheOutletContactsTakeOverTheNormalBeforeThem) {
  const WallPassOutcome one = Pass(nullptr);
  // The first side-wall contact bounces off the floor's normal, the next two off the roof's.
  EXPECT_VEC_NEAR(one.velocities[1], 0, 0.1f, 1e-6f);
  EXPECT_VEC_NEAR(one.velocities[3], 0, -0.2f, 1e-6f);
  EXPECT_VEC_NEAR(one.velocities[4], 1, -0.1f, 1e-6f);
  EXPECT_EQ(one.log, (std::vector<std::string>{"Null object 2, 1", "Error pipe", "Null object 0, 1",
                                               "Null object 1, 1"}));
  // Only the second side-wall contact hits hard enough to be felt.
  EXPECT_TRUE(one.felt);
}

TEST_F(WallPassOrderTest, OnSeveralThreadsThePassLeavesWhatItLeavesOnOne) {
  const WallPassOutcome one = Pass(nullptr);
  struct Case {
    int threads, grain;
  } cases[] = {{2, 1}, {3, 2}, {4, 1}, {4, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads, ranges of " + std::to_string(c.grain));
    SmallRanges threads(c.threads, c.grain);
    const WallPassOutcome many = Pass(&threads);
    EXPECT_GT(threads.split_loops(), 0);
    for (std::size_t k = 0; k < one.positions.size(); ++k) {
      EXPECT_EQ(many.positions[k], one.positions[k]) << "slot " << k;
      EXPECT_EQ(many.velocities[k], one.velocities[k]) << "slot " << k;
    }
    EXPECT_EQ(many.log, one.log);
    EXPECT_EQ(many.felt, one.felt);
    EXPECT_EQ(many.last_position, one.last_position);
    EXPECT_EQ(many.last_normal, one.last_normal);
  }
}

// The pass works out each cell once per step: a particle in the second pipe slot of a piece
// with one pipe meets that pipe's walls, and one in a place of the board past the level's
// pieces is logged and left alone, on one thread as on several.
TEST_F(WallTest, ThePassReadsEachCellsWallsWhateverTheSlotOrPlace) {
  SmallRanges three(3, 1);
  for (engine::ParallelFor* parallel_for :
       {static_cast<engine::ParallelFor*>(nullptr), static_cast<engine::ParallelFor*>(&three)}) {
    SCOPED_TRACE(parallel_for ? "three threads" : "one thread");
    Start(Layout({Piece(2, -2.5f, -1.25f, 0), Piece(0, 0, -1.25f, 90), Piece(3, 2.5f, -1.25f, 90)}),
          parallel_for);
    Put(0, {3.0f, -1.25f}, {1, 0.2f}, {2, 0, 0});
    Put(1, {3.0f, -1.25f}, {1, 0.2f}, {2, 0, 1});
    Put(2, {5.0f, 6.0f}, {1, 1}, {5, 6, 0});
    Put(3, {-2.0f, -1.3f}, {0, 0}, {0, 0, 1});
    Put(4, {-2.0f, -1.3f}, {0, 0}, {0, 0, 0});
    game().log().Clear();
    board().BallToPipeCollision(0.02f);
    const auto& balls = board()._water._balls;
    EXPECT_NE(balls[0]._position, (Vec2{3.0f, -1.25f})) << "the straight's wall holds it";
    EXPECT_EQ(balls[1]._position, balls[0]._position);
    EXPECT_EQ(balls[1]._velocity, balls[0]._velocity);
    EXPECT_EQ(balls[3]._position, balls[4]._position);
    EXPECT_EQ(balls[2]._position, (Vec2{5.0f, 6.0f}));
    EXPECT_EQ(balls[2]._velocity, (Vec2{1, 1}));
    std::vector<std::string> nulls;
    for (const engine::LogLine& line : game().log().lines()) {
      if (line.text.rfind("Null object", 0) == 0) nulls.push_back(line.text);
    }
    EXPECT_EQ(nulls, (std::vector<std::string>{"Null object 5, 6"}));
  }
}

// A piece that turns, or is replaced by another kind, between two steps: each pass meets the
// walls of the piece as it is now, as the public wall test of that piece finds them.
TEST_F(WallTest, ThePassFollowsAPieceThatTurnsOrChangesBetweenSteps) {
  Start(Layout({Piece(2, -2.5f, -1.25f, 0), Piece(0, 0, -1.25f, 90), Piece(3, 2.5f, -1.25f, 0)}));
  RotatingPipe* piece = board().PipeAt(2, 0);
  ASSERT_NE(piece, nullptr);
  const Vec2 centre = board().GridCenterPosition({2, 0, 0});
  struct Step {
    int type;
    float rotation;
    int slot;
  };
  const Step steps[] = {{3, 0, 0},     {3, 0, 0},     {3, 0.5f, 0}, {3, 1, 0},
                        {3, 1, 1},     {4, 1, 1},     {4, 1, 0},    {4, 3.25f, 1},
                        {3, 3.25f, 1}, {3, -1.0f, 0}, {3, 0, 0}};
  const Vec2 offsets[] = {{0.5f, 0.05f}, {0.05f, 0.5f}, {-0.4f, -0.4f}};
  for (const Step& step : steps) {
    piece->_type = step.type;
    piece->_data._rotating_direction = step.rotation;
    SCOPED_TRACE("type " + std::to_string(step.type) + ", rotation " +
                 std::to_string(step.rotation) + ", slot " + std::to_string(step.slot));
    for (int k = 0; k < 3; ++k) Put(k, centre + offsets[k], {0, 0}, {2, 0, step.slot});
    board().BallToPipeCollision(0.02f);
    for (int k = 0; k < 3; ++k) {
      const Vec2 start = centre + offsets[k];
      const bool hit = board().PipeCollide(start - centre, 0, step.type, step.slot, step.rotation);
      const Vec2 expected = hit ? centre + board()._collision_in_position : start;
      EXPECT_EQ(board()._water._balls[static_cast<std::size_t>(k)]._position, expected)
          << "offset " << k;
    }
  }
}

}  // namespace
}  // namespace aquaturn::testing
