// Particle-to-pipe wall tests: formula shapes and the mask lookup.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/log.h"
#include "engine/parallel_for.h"
#include "game/levels/level_layout.h"
#include "game/water/math.h"
#include "game/water/water_sim.h"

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
constexpr int kMaskSize = WaterSim::COLLIDER_SIZE;  // pixels per side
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
    if (pipe_type == kCrossing) r += 1.0f;
    if (pipe_type == kDoubleBend) r += 2.0f;
  }
  return Math::Direction((r + 1.0f) * kQuarterTurn);
}

}  // namespace

namespace {

// The outcome of one wall test that finds a wall: where the particle goes and the wall's
// normal, in the frame the test ran in.
struct WallHit {
  engine::Vec2 position;
  engine::Vec2 normal;
  // Exactly on a source outlet's side wall, with no side to push it back from: the normal is
  // the one the previous wall contact found (see Pipe0Contact).
  bool keeps_normal = false;
  bool mask_error = false;  // the mask names a pixel that is not free ("Error pipe")
};

// The source: a round bowl and the outlet below it.
[[gnu::always_inline]] inline bool Pipe0Contact(const WaterSim& board, engine::Vec2 grid_position,
                                                WallHit* hit) {
  const float h = board._grid_square_size * 0.5f;
  const float R = SourceShape::BOWL_RADIUS;
  const float P = SourceShape::PIPE_SIZE;
  const float x = grid_position.x;
  const float y = grid_position.y;
  const float a = grid_position.Magnitude();
  if (a < R) return false;                                // in the bowl
  if (y < 0 && y > -h && std::fabs(x) < P) return false;  // in the outlet
  hit->position = grid_position;
  const float bowl_distance = std::max(a - R, 0.0f);
  const float channel_distance = y > 0 ? kNoCandidate : std::max(std::fabs(x) - P, 0.0f);
  if (bowl_distance < channel_distance) {
    const engine::Vec2 u = a > kLengthGuard ? grid_position / a : engine::Vec2{0, 0};
    hit->normal = -u;
    hit->position = u * R;
    return true;
  }
  // Each step overwrites the one before; when none applies the normal stays as it was.
  bool normal_set = false;
  if (x > P) {
    hit->position = {P, y};
    hit->normal = {-1, 0};
    normal_set = true;
  }
  if (x < -P) {
    hit->position = {-P, y};
    hit->normal = {1, 0};
    normal_set = true;
  }
  if (y < -h) {
    hit->position.y = -h;
    hit->normal = {0, 1};
    normal_set = true;
  }
  hit->keeps_normal = !normal_set;
  return true;
}

// The destination: the inlet, closed at the centre, and the bowl above it.
[[gnu::always_inline]] inline bool Pipe1Contact(const WaterSim& board, engine::Vec2 grid_position,
                                                float position_z, WallHit* hit) {
  const float h = board._grid_square_size * 0.5f;
  const float P = BowlShape::PIPE_SIZE;
  const float x = grid_position.x;
  const float y = grid_position.y;
  if (position_z >= h) {
    // Risen into the bowl: only the bowl's rim holds it.
    const float R = BowlShape::BOWL_RADIUS;
    const float a = grid_position.Magnitude();
    if (a < R) return false;
    const engine::Vec2 u = a > kLengthGuard ? grid_position / a : engine::Vec2{0, 0};
    hit->normal = -u;
    hit->position = u * R;
    return true;
  }
  // The inlet runs from the bottom edge to the centre, where it is closed.
  if (y < 0 && y > -h && std::fabs(x) < P) return false;
  ChannelContact(grid_position, P, -h, 0, &hit->position, &hit->normal);
  return true;
}

// A straight channel across the cell.
[[gnu::always_inline]] inline bool Pipe3Contact(const WaterSim& board, engine::Vec2 grid_position,
                                                WallHit* hit) {
  const float h = board._grid_square_size * 0.5f;
  const float P = CrossingShape::PIPE_SIZE;
  const float x = grid_position.x;
  const float y = grid_position.y;
  if (std::fabs(x) < P && std::fabs(y) < h) return false;
  // Ends that lead nowhere are walls at the cell edge; corners get the diagonal normal.
  ChannelContact(grid_position, P, -h, h, &hit->position, &hit->normal);
  return true;
}

// A piece's mask, or nullptr for a mask that is missing or short.
const std::uint8_t* MaskOf(const WaterSim& board, int pipe_type) {
  const auto& masks = board._pipe_colliders_array;
  if (pipe_type < 0 || static_cast<std::size_t>(pipe_type) >= masks.size()) return nullptr;
  const std::vector<std::uint8_t>& mask = masks[static_cast<std::size_t>(pipe_type)];
  // The game refuses to load without whole bend and junction masks; a piece whose mask is
  // missing anyway (the optional cross mask) has no walls rather than reading past the data.
  if (mask.size() < static_cast<std::size_t>(WaterSim::COLLIDER_BYTES)) return nullptr;
  return mask.data();
}

// The mask lookup with the scale already worked out for this cell size.
[[gnu::always_inline]] inline bool MaskAt(const std::uint8_t* mask, engine::Vec2 p,
                                          const MaskScale& m, WallHit* hit) {
  int col = PixelIndex(p.x, m);
  int row = PixelIndex(p.y, m);
  const bool outside = col < 0 || row < 0 || col >= kMaskSize || row >= kMaskSize;
  col = std::clamp(col, 0, kMaskSize - 1);
  row = std::clamp(row, 0, kMaskSize - 1);
  const std::size_t at = static_cast<std::size_t>(2 * (col * kMaskSize + row));
  const std::uint8_t b0 = mask[at];
  const std::uint8_t b1 = mask[at + 1];

  engine::Vec2 contact;
  std::uint8_t code;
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
    hit->mask_error = named_outside || mask[target] != kFreePixel;
    code = mask[target + 1];
  }
  hit->position = contact;
  hit->normal = Math::NormalOfCode(code);
  return true;
}

bool MaskContact(const WaterSim& board, int pipe_type, engine::Vec2 p, const MaskScale& m,
                 WallHit* hit) {
  const std::uint8_t* mask = MaskOf(board, pipe_type);
  return mask && MaskAt(mask, p, m, hit);
}

// A vector of the piece frame turned back into the cell frame, given the frame's (sin, cos).
engine::Vec2 FromFrame(engine::Vec2 v, engine::Vec2 frame) {
  const float sa = frame.x;
  const float ca = frame.y;
  return {v.x * ca + v.y * sa, -v.x * sa + v.y * ca};
}

// Which walls a pipe slot has, and the mask of a slot whose walls are a mask.
enum class WallShape : std::uint8_t { kNone, kSource, kDestination, kStraight, kMask };
struct SlotWalls {
  WallShape shape = WallShape::kNone;
  const std::uint8_t* mask = nullptr;
};

// A piece type's walls: the crossing's second channel, the double bend's second bend and the
// cross have walls of their own only with the level's extra walls.
SlotWalls WallsOf(const WaterSim& board, int pipe_type, bool extra_walls) {
  auto mask = [&](int type) {
    const std::uint8_t* m = MaskOf(board, type);
    return m ? SlotWalls{WallShape::kMask, m} : SlotWalls{};
  };
  switch (static_cast<PipeType>(pipe_type)) {
    case kWaterSource:
      return {WallShape::kSource};
    case kDestination:
      return {WallShape::kDestination};
    case kBend:
    case kJunction:
      return mask(pipe_type);
    case kStraight:
    case kCrossing:
      return {WallShape::kStraight};
    case kDoubleBend:
      return extra_walls ? mask(kBend) : SlotWalls{};
    case kStraightSecond:
      return extra_walls ? SlotWalls{WallShape::kStraight} : SlotWalls{};
    case kFourWay:
      return extra_walls ? mask(kFourWay) : SlotWalls{};
  }
  return {};  // a type no layout has
}

// The wall test of one piece slot in its frame, given the frame's (sin, cos). The position found
// is turned back into the cell frame, and so is the normal unless it is to be the last one's.
[[gnu::always_inline]] inline bool MeetWalls(const WaterSim& board, const SlotWalls& walls,
                                             engine::Vec2 offset, float position_z,
                                             engine::Vec2 frame, const MaskScale& m, WallHit* hit) {
  const float sa = frame.x;
  const float ca = frame.y;
  const engine::Vec2 p{offset.x * ca - offset.y * sa, offset.x * sa + offset.y * ca};
  bool found = false;
  switch (walls.shape) {
    case WallShape::kNone:
      return false;
    case WallShape::kSource:
      found = Pipe0Contact(board, p, hit);
      break;
    case WallShape::kDestination:
      found = Pipe1Contact(board, p, position_z, hit);
      break;
    case WallShape::kStraight:
      found = Pipe3Contact(board, p, hit);
      break;
    case WallShape::kMask:
      found = MaskAt(walls.mask, p, m, hit);
      break;
  }
  if (!found) return false;
  hit->position = FromFrame(hit->position, frame);
  if (!hit->keeps_normal) hit->normal = FromFrame(hit->normal, frame);
  return true;
}

bool CollideInFrame(const WaterSim& board, engine::Vec2 offset, float position_z, int pipe_type,
                    engine::Vec2 frame, bool extra_walls, const MaskScale& m, WallHit* hit) {
  return MeetWalls(board, WallsOf(board, pipe_type, extra_walls), offset, position_z, frame, m,
                   hit);
}

// What the wall pass needs of one cell, worked out once per step. Without a piece only `piece`
// and `centre` are set.
struct CellWalls {
  Piece* piece;
  engine::Vec2 centre;
  SlotWalls walls;                    // both slots have the piece's walls
  std::array<engine::Vec2, 2> frame;  // by pipe slot
};

// `frames`: the frames last worked out at this place, kept or renewed.
CellWalls CellWallsAt(const WaterSim& board, int x, int y, bool extra_walls,
                      WallScratch::Frames& frames) {
  CellWalls c;
  c.piece = board._grid_rotating_pipes[x][y];
  c.centre = board.GridCenterPosition({x, y, 0});
  if (c.piece) {
    const std::int32_t type = c.piece->_type;
    const float r = c.piece->_data._rotating_direction;
    std::uint32_t bits;  // the rotation's bits: a change to any of them renews the frames
    std::memcpy(&bits, &r, sizeof bits);
    c.walls = WallsOf(board, type, extra_walls);
    if (!frames.known || frames.type != type || frames.rotation_bits != bits) {
      frames.frame[0] = PipeFrame(type, 0, r);
      // Only the crossing and the double bend turn their second pipe (see PipeFrame).
      const bool turns_second = type == kCrossing || type == kDoubleBend;
      frames.frame[1] = turns_second ? PipeFrame(type, 1, r) : frames.frame[0];
      frames.known = true;
      frames.type = type;
      frames.rotation_bits = bits;
    }
    c.frame = frames.frame;
  }
  return c;
}

// Into the wall the speed bounces back at a tenth, along the wall it stays; true when the hit
// is hard enough to be felt.
bool Bounce(Ball& ball, engine::Vec2 n, float hit_threshold) {
  const engine::Vec2 v = ball._velocity;
  const float d = v.x * n.x + v.y * n.y;
  if (!(d < 0)) return false;
  const float t = v.y * n.x - v.x * n.y;
  const float k = -kRestitution * d;
  ball._velocity = {n.x * k - n.y * t, n.y * k + n.x * t};
  return std::fabs(d) > hit_threshold;
}

// What the wall pass notes per particle, to be done in slot order once every range is done.
constexpr std::uint8_t kNoteHit = 1;          // a contact, its normal known
constexpr std::uint8_t kNoteKeepsNormal = 2;  // a contact whose normal is the last one's
constexpr std::uint8_t kNoteNoPiece = 4;      // "Null object": no piece in the particle's cell
constexpr std::uint8_t kNoteMaskError = 8;    // "Error pipe"

// Particles per range: below two ranges' worth the pass runs on one thread. A particle's walls
// cost about 20 ns, less than moving its record to another core and back: measured with
// BM_FixedStepThreads, the step at 1000 and 1500 particles was slower with the walls in ranges
// of 128 than with them on one thread, so up to the pool's 1500 they stay there.
constexpr int kWallGrain = 1024;

// The most of two range results, kept with compare-and-swap.
void KeepMost(std::atomic<int>& most, int value) {
  int seen = most.load(std::memory_order_relaxed);
  while (value > seen && !most.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
  }
}

}  // namespace

void WallScratch::Allocate(int max_balls) {
  const std::size_t n = static_cast<std::size_t>(max_balls);
  note.assign(n, 0);
  position.assign(n, {});
  normal.assign(n, {});
}

void WaterSim::BallToPipeCollision(float) {
  const MaskScale scale = MaskScaleFor(_grid_square_size);
  const bool extra_walls = _extra_pipe_walls;
  const float hit_threshold = BALL_TO_PIPE_POWER_SOUND_THREASHOLD;

  // Every particle of a cell shares its piece, centre and frame. A particle's cell is always
  // one of the grid's places, inside the level's grid or not.
  static_assert(WallScratch::kPlaces == MAX_ROTATING_OBJECTS);
  std::array<CellWalls, MAX_ROTATING_OBJECTS> cells;
  for (int x = 0; x < GRID_MAX_SIZE_X; ++x) {
    for (int y = 0; y < GRID_MAX_SIZE_Y; ++y) {
      const std::size_t at = static_cast<std::size_t>(x * GRID_MAX_SIZE_Y + y);
      cells[at] = CellWallsAt(*this, x, y, extra_walls, _water._wall_scratch.frames[at]);
    }
  }
  auto cell_of = [&](Grid g) -> const CellWalls& {
    return cells[static_cast<std::size_t>(g.x * GRID_MAX_SIZE_Y + g.y)];
  };
  const int count = static_cast<int>(_water._slots_in_play.size());
  engine::ParallelFor* const threads = StepThreads();

  if (!threads || threads->threads() <= 1) {
    // On one thread the slot order is the loop's own: the log, and the normal a contact takes
    // over from the one before, follow as each particle meets its walls.
    bool hit_felt = false;
    bool contact = false;
    engine::Vec2 last_position;
    engine::Vec2 last_normal = _collision_in_normal;
    for (const int i : _water._slots_in_play) {
      Ball& ball = _water._balls[static_cast<std::size_t>(i)];
      if (!ball._enabled) continue;
      const CellWalls& cell = cell_of(ball._grid);
      if (!cell.piece) {
        char line[48];
        std::snprintf(line, sizeof line, "Null object %d, %d", ball._grid.x, ball._grid.y);
        engine::Log::Error(line);
        continue;
      }
      const engine::Vec2 frame = cell.frame[ball._grid.z != 0 ? 1u : 0u];
      WallHit hit;
      if (!MeetWalls(*this, cell.walls, ball._position - cell.centre, ball._position_z, frame,
                     scale, &hit)) {
        continue;
      }
      ball._position = cell.centre + hit.position;
      if (hit.mask_error) engine::Log::Error("Error pipe");
      last_normal = hit.keeps_normal ? FromFrame(last_normal, frame) : hit.normal;
      last_position = hit.position;
      contact = true;
      hit_felt = Bounce(ball, last_normal, hit_threshold) || hit_felt;
    }
    if (hit_felt) _ball_hit_vibration = true;
    if (contact) {
      _collision_in_position = last_position;
      _collision_in_normal = last_normal;
    }
    return;
  }

  // Each particle meets its own walls alone, so ranges of them run at once; what must come out
  // in slot order (the log, the normal a contact takes over from the one before) is noted per
  // particle and done afterwards.
  WallScratch& w = _water._wall_scratch;
  std::atomic<bool> felt{false};      // a hard hit in some range
  std::atomic<bool> in_order{false};  // some range noted what is done in slot order
  std::atomic<int> last_contact{-1};  // the last particle, in slot order, with a contact
  engine::ForRanges(threads, count, kWallGrain, [&](int begin, int end) {
    bool range_felt = false, range_in_order = false;
    int range_last = -1;
    for (int k = begin; k < end; ++k) {
      std::uint8_t& note = w.note[static_cast<std::size_t>(k)];
      note = 0;
      Ball& ball =
          _water
              ._balls[static_cast<std::size_t>(_water._slots_in_play[static_cast<std::size_t>(k)])];
      if (!ball._enabled) continue;
      const CellWalls& cell = cell_of(ball._grid);
      if (!cell.piece) {
        note = kNoteNoPiece;
        range_in_order = true;
        continue;
      }
      const int slot = ball._grid.z != 0 ? 1 : 0;
      WallHit hit;
      if (!MeetWalls(*this, cell.walls, ball._position - cell.centre, ball._position_z,
                     cell.frame[static_cast<std::size_t>(slot)], scale, &hit)) {
        continue;
      }
      range_last = k;
      ball._position = cell.centre + hit.position;
      w.position[static_cast<std::size_t>(k)] = hit.position;
      if (hit.mask_error) {
        note |= kNoteMaskError;
        range_in_order = true;
      }
      if (hit.keeps_normal) {
        note |= kNoteKeepsNormal;  // the bounce waits for the normal before it
        range_in_order = true;
        continue;
      }
      note |= kNoteHit;
      w.normal[static_cast<std::size_t>(k)] = hit.normal;
      range_felt = Bounce(ball, hit.normal, hit_threshold) || range_felt;
    }
    if (range_felt) felt.store(true, std::memory_order_relaxed);
    if (range_in_order) in_order.store(true, std::memory_order_relaxed);
    if (range_last >= 0) KeepMost(last_contact, range_last);
  });

  bool hit_felt = felt.load(std::memory_order_relaxed);
  if (in_order.load(std::memory_order_relaxed)) {
    // The log in slot order, and each contact that keeps the last normal after the one before.
    engine::Vec2 last_normal = _collision_in_normal;
    for (int k = 0; k < count; ++k) {
      const std::size_t at = static_cast<std::size_t>(k);
      const std::uint8_t note = w.note[at];
      if (note == 0) continue;
      const Ball& ball = _water._balls[static_cast<std::size_t>(_water._slots_in_play[at])];
      if (note & kNoteNoPiece) {
        char line[48];
        std::snprintf(line, sizeof line, "Null object %d, %d", ball._grid.x, ball._grid.y);
        engine::Log::Error(line);
        continue;
      }
      if (note & kNoteMaskError) engine::Log::Error("Error pipe");
      if (note & kNoteKeepsNormal) {
        const CellWalls& cell = cell_of(ball._grid);
        const int slot = ball._grid.z != 0 ? 1 : 0;
        w.normal[at] = FromFrame(last_normal, cell.frame[static_cast<std::size_t>(slot)]);
        hit_felt = Bounce(_water._balls[static_cast<std::size_t>(_water._slots_in_play[at])],
                          w.normal[at], hit_threshold) ||
                   hit_felt;
      }
      last_normal = w.normal[at];
    }
  }
  if (hit_felt) _ball_hit_vibration = true;
  // The board's last contact stays where the public wall tests leave theirs.
  const int last = last_contact.load(std::memory_order_relaxed);
  if (last >= 0) {
    _collision_in_position = w.position[static_cast<std::size_t>(last)];
    _collision_in_normal = w.normal[static_cast<std::size_t>(last)];
  }
}

namespace {

// A public wall test's outcome in the board's last-contact fields, as the pass leaves them.
// `frame`: the piece frame the test ran in, or nullptr for a test in the cell frame.
bool Keep(WaterSim& board, bool found, const WallHit& hit, const engine::Vec2* frame) {
  if (!found) return false;
  if (hit.mask_error) engine::Log::Error("Error pipe");
  board._collision_in_position = hit.position;
  if (!hit.keeps_normal) {
    board._collision_in_normal = hit.normal;
  } else if (frame) {
    board._collision_in_normal = FromFrame(board._collision_in_normal, *frame);
  }
  return true;
}

}  // namespace

bool WaterSim::PipeCollide(engine::Vec2 grid_position, float position_z, int pipe_type,
                           int is_grid_second_pipe, float pipe_rotating_direction) {
  const engine::Vec2 frame = PipeFrame(pipe_type, is_grid_second_pipe, pipe_rotating_direction);
  WallHit hit;
  const bool found = CollideInFrame(*this, grid_position, position_z, pipe_type, frame,
                                    _extra_pipe_walls, MaskScaleFor(_grid_square_size), &hit);
  return Keep(*this, found, hit, &frame);
}

bool WaterSim::BallCollidePipe0(engine::Vec2 grid_position) {
  WallHit hit;
  return Keep(*this, Pipe0Contact(*this, grid_position, &hit), hit, nullptr);
}

bool WaterSim::BallCollidePipe1(engine::Vec2 grid_position, float position_z) {
  WallHit hit;
  return Keep(*this, Pipe1Contact(*this, grid_position, position_z, &hit), hit, nullptr);
}

bool WaterSim::BallCollidePipe3(engine::Vec2 grid_position) {
  WallHit hit;
  return Keep(*this, Pipe3Contact(*this, grid_position, &hit), hit, nullptr);
}

bool WaterSim::BallCollidePipe(int pipe_type, engine::Vec2 ball_grid_position) {
  WallHit hit;
  return Keep(
      *this,
      MaskContact(*this, pipe_type, ball_grid_position, MaskScaleFor(_grid_square_size), &hit), hit,
      nullptr);
}

std::string WaterSim::CheckPipeColliders() const {
  for (int type : {2, 7}) {
    const char* name = type == 2 ? "bend" : "three-way junction";
    std::size_t t = static_cast<std::size_t>(type);
    if (t >= _pipe_colliders_array.size() || _pipe_colliders_array[t].empty()) {
      return std::string("the ") + name + " collision mask is missing";
    }
    if (_pipe_colliders_array[t].size() < static_cast<std::size_t>(COLLIDER_BYTES)) {
      return std::string("the ") + name + " collision mask has " +
             std::to_string(_pipe_colliders_array[t].size()) + " bytes, not " +
             std::to_string(COLLIDER_BYTES);
    }
  }
  return "";
}

}  // namespace aquaturn
