// Particle-to-pipe wall tests: formula shapes and the mask lookup.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/log.h"
#include "game/math.h"
#include "game/rotating_pipes.h"

namespace aquaturn {
namespace {

constexpr float kQuarterTurn = 1.5707964f;  // radians
constexpr float kLengthGuard = 1e-5f;       // shorter vectors are not normalised
constexpr float kNoCandidate = 999999.0f;   // distance of a wall that cannot be the nearest
constexpr float kRestitution = 0.1f;        // share of the speed into a wall that bounces back

// Contact with a straight channel |x| < half_width, bottom < y < top, for a point outside it:
// each wall the point is beyond (in the order right, left, bottom, top) clamps the contact
// point and adds its normal, so a corner gets the diagonal normal.
void ChannelContact(engine::Vec2 p, float half_width, float bottom, float top,
                    engine::Vec2* position, engine::Vec2* normal) {
  engine::Vec2 q = p;
  engine::Vec2 N{0, 0};
  if (p.x >= half_width) {
    q.x = half_width;
    N += {-1, 0};
  }
  if (p.x <= -half_width) {
    q.x = -half_width;
    N += {1, 0};
  }
  if (p.y <= bottom) {
    q.y = bottom;
    N += {0, 1};
  }
  if (p.y >= top) {
    q.y = top;
    N += {0, -1};
  }
  *position = q;
  const float length = N.Magnitude();
  *normal = length > kLengthGuard ? N / length : engine::Vec2{0, 0};
}
// Angle of one step of a mask's normal code: a full turn in 256 codes, radians.
constexpr float kNormalCodeAngle = 6.2831855f * 0.00390625f;
constexpr int kMaskSize = RotatingPipes::COLLIDER_SIZE;  // pixels per side
constexpr std::uint8_t kFreePixel = 255;

// How a point of the pipe frame maps onto mask pixels. A mask covers one cell whatever its
// size, so the pixel size follows the level's cell side s. At s = 2.5 this is the mask's own
// scale of 60 pixels per unit around a half cell of 1.25, and both are exact in floats.
struct MaskScale {
  float half_cell;        // s / 2, world units
  float pixels_per_unit;  // 150 / s
  float cell;             // s
  float cell_300;         // s / 300, half a pixel
};

MaskScale MaskScaleFor(float cell_size) {
  return {cell_size * 0.5f, static_cast<float>(kMaskSize) / cell_size, cell_size,
          cell_size / 300.0f};
}

// Centre of pixel (col, row) relative to the cell centre, world units.
engine::Vec2 PixelCentre(int col, int row, const MaskScale& m) {
  const float s = m.cell;
  return {s * static_cast<float>(col) / 150.0f - s / 2.0f + m.cell_300,
          s * static_cast<float>(row) / 150.0f - s / 2.0f + m.cell_300};
}

// Pixel index of a frame coordinate; below 0 or from 150 on the point lies outside the mask.
int PixelIndex(float coordinate, const MaskScale& m) {
  const float f = (coordinate + m.half_cell) * m.pixels_per_unit;
  // Everything below 0 is pixel -1 and everything from 150 on is pixel 150, which keeps the
  // conversion defined for far-off or NaN points; in between truncation is the floor.
  if (!(f >= 0.0f)) return -1;
  if (f >= static_cast<float>(kMaskSize)) return kMaskSize;
  return static_cast<int>(f);
}

// (sin, cos) of the piece frame. The second crossing channel runs a quarter turn further, the
// second pipe of a double bend a half turn further (there it looks like the first one).
engine::Vec2 PipeFrame(int pipe_type, int is_grid_second_pipe, float rotation) {
  float r = rotation;
  if (is_grid_second_pipe != 0) {
    if (pipe_type == 4) r += 1.0f;
    if (pipe_type == 5) r += 2.0f;
  }
  return Math::Direction((r + 1.0f) * kQuarterTurn);
}

}  // namespace

namespace {

// The mask lookup with the scale already worked out for this cell size.
bool MaskCollide(RotatingPipes& board, int pipe_type, engine::Vec2 p, const MaskScale& m) {
  const auto& masks = board._pipe_colliders_array;
  if (pipe_type < 0 || static_cast<std::size_t>(pipe_type) >= masks.size()) return false;
  const std::vector<std::uint8_t>& mask = masks[static_cast<std::size_t>(pipe_type)];
  // The game refuses to load without whole bend and junction masks; a piece whose mask is
  // missing anyway (the optional cross mask) has no walls rather than reading past the data.
  if (mask.size() < static_cast<std::size_t>(RotatingPipes::COLLIDER_BYTES)) return false;

  int col = PixelIndex(p.x, m);
  int row = PixelIndex(p.y, m);
  const bool outside = col < 0 || row < 0 || col >= kMaskSize || row >= kMaskSize;
  col = std::clamp(col, 0, kMaskSize - 1);
  row = std::clamp(row, 0, kMaskSize - 1);
  const std::size_t at = static_cast<std::size_t>(2 * (col * kMaskSize + row));
  const std::uint8_t b0 = mask[at];
  const std::uint8_t b1 = mask[at + 1];

  engine::Vec2 contact;
  int code;
  if (b0 == kFreePixel) {
    // Free inside the cell: no wall. Free on the border of a cell the particle has left through
    // a side that leads nowhere: it is put back onto that border pixel.
    if (!outside) return false;
    contact = PixelCentre(col, row, m);
    code = b1;
  } else {
    // A wall pixel names the free pixel the particle goes to; that one carries the normal.
    contact = PixelCentre(b0, b1, m);
    const bool named_outside = b0 >= kMaskSize || b1 >= kMaskSize;
    const int tc = std::min<int>(b0, kMaskSize - 1);
    const int tr = std::min<int>(b1, kMaskSize - 1);
    const std::size_t target = static_cast<std::size_t>(2 * (tc * kMaskSize + tr));
    if (named_outside || mask[target] != kFreePixel) engine::Log::Error("Error pipe");
    code = mask[target + 1];
  }
  board._collision_in_position = contact;
  board._collision_in_normal = Math::Direction(static_cast<float>(code) * kNormalCodeAngle);
  return true;
}

// The wall test of one piece in its frame, given the frame's (sin, cos). Results are turned
// back into the cell frame.
bool CollideInFrame(RotatingPipes& board, engine::Vec2 offset, float position_z, int pipe_type,
                    engine::Vec2 frame, bool extra_walls, const MaskScale& m) {
  const float sa = frame.x;
  const float ca = frame.y;
  const engine::Vec2 p{offset.x * ca - offset.y * sa, offset.x * sa + offset.y * ca};
  bool hit = false;
  switch (pipe_type) {
    case 0:
      hit = board.BallCollidePipe0(p);
      break;
    case 1:
      hit = board.BallCollidePipe1(p, position_z);
      break;
    case 2:
    case 7:
      hit = MaskCollide(board, pipe_type, p, m);
      break;
    case 3:
    case 4:
      hit = board.BallCollidePipe3(p);
      break;
    case 5:
      hit = extra_walls && MaskCollide(board, 2, p, m);
      break;
    case 6:
      hit = extra_walls && board.BallCollidePipe3(p);
      break;
    case 8:
      hit = extra_walls && MaskCollide(board, 8, p, m);
      break;
    default:
      break;
  }
  if (!hit) return false;
  const engine::Vec2 q = board._collision_in_position;
  const engine::Vec2 n = board._collision_in_normal;
  board._collision_in_position = {q.x * ca + q.y * sa, -q.x * sa + q.y * ca};
  board._collision_in_normal = {n.x * ca + n.y * sa, -n.x * sa + n.y * ca};
  return true;
}

// What the wall pass needs of one cell, worked out once per step.
struct CellWalls {
  RotatingPipe* piece = nullptr;
  engine::Vec2 centre;
  std::array<engine::Vec2, 2> frame;  // by pipe slot
};

CellWalls CellWallsAt(const RotatingPipes& board, int x, int y) {
  CellWalls c;
  c.piece = board._grid_rotating_pipes[x][y];
  c.centre = board.GridCenterPosition({x, y, 0});
  if (c.piece) {
    const float r = c.piece->_data._rotating_direction;
    c.frame[0] = PipeFrame(c.piece->_type, 0, r);
    c.frame[1] = PipeFrame(c.piece->_type, 1, r);
  }
  return c;
}

}  // namespace

void RotatingPipes::BallToPipeCollision(float) {
  const MaskScale scale = MaskScaleFor(_grid_square_size);
  const bool extra_walls = _extra_pipe_walls;
  const float hit_threshold = BALL_TO_PIPE_POWER_SOUND_THREASHOLD;

  // Every particle of a cell shares its piece, centre and frame.
  std::array<CellWalls, MAX_ROTATING_OBJECTS> cells;
  for (int x = 0; x < _grid_size_x; ++x) {
    for (int y = 0; y < _grid_size_y; ++y)
      cells[x * GRID_MAX_SIZE_Y + y] = CellWallsAt(*this, x, y);
  }

  for (const int i : _slots_in_play) {
    Ball& ball = _balls[static_cast<std::size_t>(i)];
    if (!ball._enabled) continue;
    const Grid g = ball._grid;
    const bool in_grid = g.x < _grid_size_x && g.y < _grid_size_y;
    const CellWalls cell =
        in_grid ? cells[g.x * GRID_MAX_SIZE_Y + g.y] : CellWallsAt(*this, g.x, g.y);
    if (!cell.piece) {
      char line[48];
      std::snprintf(line, sizeof line, "Null object %d, %d", g.x, g.y);
      engine::Log::Error(line);
      continue;
    }
    const int slot = g.z != 0 ? 1 : 0;
    if (!CollideInFrame(*this, ball._position - cell.centre, ball._position_z, cell.piece->_type,
                        cell.frame[static_cast<std::size_t>(slot)], extra_walls, scale)) {
      continue;
    }
    ball._position = cell.centre + _collision_in_position;
    const engine::Vec2 n = _collision_in_normal;
    const engine::Vec2 v = ball._velocity;
    const float d = v.x * n.x + v.y * n.y;
    if (d < 0) {
      // Into the wall: that part bounces back at a tenth, the part along the wall stays.
      if (std::fabs(d) > hit_threshold) _ball_hit_vibration = true;
      const float t = v.y * n.x - v.x * n.y;
      const float k = -kRestitution * d;
      ball._velocity = {n.x * k - n.y * t, n.y * k + n.x * t};
    }
  }
}

bool RotatingPipes::PipeCollide(engine::Vec2 grid_position, float position_z, int pipe_type,
                                int is_grid_second_pipe, float pipe_rotating_direction) {
  return CollideInFrame(*this, grid_position, position_z, pipe_type,
                        PipeFrame(pipe_type, is_grid_second_pipe, pipe_rotating_direction),
                        _extra_pipe_walls, MaskScaleFor(_grid_square_size));
}

bool RotatingPipes::BallCollidePipe0(engine::Vec2 grid_position) {
  const float h = _grid_square_size * 0.5f;
  const float R = BallsSource::BOWL_RADIUS;
  const float P = BallsSource::PIPE_SIZE;
  const float x = grid_position.x;
  const float y = grid_position.y;
  const float a = grid_position.Magnitude();
  if (a < R) return false;                                // in the bowl
  if (y < 0 && y > -h && std::fabs(x) < P) return false;  // in the outlet
  _collision_in_position = grid_position;
  const float bowl_distance = std::max(a - R, 0.0f);
  const float channel_distance = y > 0 ? kNoCandidate : std::max(std::fabs(x) - P, 0.0f);
  if (bowl_distance < channel_distance) {
    const engine::Vec2 u = a > kLengthGuard ? grid_position / a : engine::Vec2{0, 0};
    _collision_in_normal = -u;
    _collision_in_position = u * R;
  } else {
    // Each step overwrites the one before; when none applies the normal stays as it was.
    if (x > P) {
      _collision_in_position = {P, y};
      _collision_in_normal = {-1, 0};
    }
    if (x < -P) {
      _collision_in_position = {-P, y};
      _collision_in_normal = {1, 0};
    }
    if (y < -h) {
      _collision_in_position.y = -h;
      _collision_in_normal = {0, 1};
    }
  }
  return true;
}

bool RotatingPipes::BallCollidePipe1(engine::Vec2 grid_position, float position_z) {
  const float h = _grid_square_size * 0.5f;
  const float P = DestinationPipe::PIPE_SIZE;
  const float x = grid_position.x;
  const float y = grid_position.y;
  if (position_z >= h) {
    // Risen into the bowl: only the bowl's rim holds it.
    const float R = DestinationPipe::BOWL_RADIUS;
    const float a = grid_position.Magnitude();
    if (a < R) return false;
    const engine::Vec2 u = a > kLengthGuard ? grid_position / a : engine::Vec2{0, 0};
    _collision_in_normal = -u;
    _collision_in_position = u * R;
    return true;
  }
  // The inlet runs from the bottom edge to the centre, where it is closed.
  if (y < 0 && y > -h && std::fabs(x) < P) return false;
  ChannelContact(grid_position, P, -h, 0, &_collision_in_position, &_collision_in_normal);
  return true;
}

bool RotatingPipes::BallCollidePipe3(engine::Vec2 grid_position) {
  const float h = _grid_square_size * 0.5f;
  const float P = RotatingPipeMiddle::PIPE_SIZE;
  const float x = grid_position.x;
  const float y = grid_position.y;
  if (std::fabs(x) < P && std::fabs(y) < h) return false;
  // Ends that lead nowhere are walls at the cell edge; corners get the diagonal normal.
  ChannelContact(grid_position, P, -h, h, &_collision_in_position, &_collision_in_normal);
  return true;
}

bool RotatingPipes::BallCollidePipe(int pipe_type, engine::Vec2 ball_grid_position) {
  return MaskCollide(*this, pipe_type, ball_grid_position, MaskScaleFor(_grid_square_size));
}

}  // namespace aquaturn
