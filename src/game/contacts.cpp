// Particle-to-particle contacts and changes of water kind.
//
// Every touching pair is resolved in a fixed order: particles by ascending slot, then the 3 x 3
// hash squares around each by column and row, then each square's entries as stored. The order
// is part of the result, since each contact changes the velocities the next one reads. The pass
// keeps that order while doing the work in three sweeps that suit the processor: it tests the
// candidates of a batch of particles without branches and lists the touching pairs in resolve
// order, works out every listed pair's normal, masses and pushes (which depend only on
// positions and radii), then resolves the pairs one after another on compact copies of the
// velocities and forces.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/rotating_pipes.h"

namespace aquaturn {
namespace {

// The push is softened to half strength at start-up and reaches full strength after 1 s.
constexpr float kPushStart = 0.45f;
constexpr float kPushFull = 0.9f;

// Touching pairs listed before the batch is resolved; one particle adds at most the entries
// of its 3 x 3 squares.
constexpr int kPairBatch = 4096;
constexpr int kMostCandidates = 9 * Square::MAX_BALLS;

// Strength of the separating push at this step.
float PushRamp(int frame, float dt) {
  const float elapsed = static_cast<float>(frame) * dt;  // seconds since the board was created
  if (elapsed < 1.0f) return kPushStart + kPushStart * std::clamp(elapsed, 0.0f, 1.0f);
  return kPushFull;
}

// A particle's cell, pipe slot and layer in one integer: bit 0 the bowl layer, bit 1 the pipe
// slot, the cell (column x 8 + row) above them.
std::int32_t ContactCode(Grid g, bool in_bowl) {
  return ((g.x * 8 + g.y) << 2) | ((g.z & 1) << 1) | (in_bowl ? 1 : 0);
}

}  // namespace

void ContactScratch::Allocate(int max_balls, int squares) {
  const std::size_t n = static_cast<std::size_t>(max_balls);
  for (auto* v : {&x, &y, &radius, &vx, &vy, &fx, &fy, &entry_x, &entry_y, &entry_radius})
    v->assign(n, 0.0f);
  for (auto* v : {&code, &column, &row, &kind, &touches, &entry_slot, &entry_code}) v->assign(n, 0);
  const std::size_t q = static_cast<std::size_t>(squares);
  square_start.assign(q + 1, 0);
  square_count.assign(q, 0);
  square_stamp.assign(q, 0);
  used_squares.assign(q, 0);
  stamp = 0;
  const std::size_t pairs = static_cast<std::size_t>(kPairBatch + kMostCandidates);
  pair_a.assign(pairs, 0);
  pair_b.assign(pairs, 0);
  pair_geometry.assign(pairs, PairGeometry{});
}

void RotatingPipes::BallToBallCollision(float delta_time) {
  ContactScratch& s = _contact_scratch;
  const float h = _grid_square_size * 0.5f;  // depth of the bowl layer
  const int height = _squares_height;
  const int squares = _squares_width * _squares_height;
  const int capacity = static_cast<int>(s.entry_slot.size());

  // Slots above the highest one in play hold nothing.
  int end = _number_of_balls;
  while (end > 0 && !_balls[static_cast<std::size_t>(end - 1)]._enabled) --end;

  // Compact copies of what the pass reads and writes, and the squares the particles are in.
  if (s.stamp == std::numeric_limits<std::int32_t>::max()) {
    std::fill(s.square_stamp.begin(), s.square_stamp.end(), 0);
    s.stamp = 0;
  }
  ++s.stamp;
  int used = 0;
  for (int i = 0; i < end; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const Ball& b = _balls[k];
    s.x[k] = b._position.x;
    s.y[k] = b._position.y;
    if (!b._enabled) {
      s.radius[k] = -1.0f;
      continue;
    }
    s.radius[k] = b._radius;
    s.code[k] = ContactCode(b._grid, b._position_z >= h);
    s.vx[k] = b._velocity.x;
    s.vy[k] = b._velocity.y;
    s.fx[k] = b._force.x;
    s.fy[k] = b._force.y;
    s.kind[k] = b._ball_type;
    s.touches[k] = 0;
    const int c = Square_i(b._position.x), r = Square_j(b._position.y);
    s.column[k] = c;
    s.row[k] = r;
    const std::size_t q = static_cast<std::size_t>(c * height + r);
    if (s.square_stamp[q] != s.stamp) {
      s.square_stamp[q] = s.stamp;
      s.used_squares[static_cast<std::size_t>(used++)] = static_cast<std::int32_t>(q);
    }
  }

  // Only squares around particles in play can hold partners; every other square counts as
  // empty. Entries of a square sit right after those of the square below it.
  int total = 0;
  for (int u = 0; u < used; ++u) {
    const std::size_t q = static_cast<std::size_t>(s.used_squares[static_cast<std::size_t>(u)]);
    const int n = std::clamp(_squares[q]._number_of_balls, 0, Square::MAX_BALLS);
    const int kept = std::min(n, capacity - total);  // a hash never lists a slot twice
    s.square_count[q] = kept;
    total += kept;
  }
  total = 0;
  for (int q = 0; q < squares; ++q) {
    s.square_start[static_cast<std::size_t>(q)] = total;
    total += s.square_count[static_cast<std::size_t>(q)];
  }
  s.square_start[static_cast<std::size_t>(squares)] = total;
  for (int u = 0; u < used; ++u) {
    const std::size_t q = static_cast<std::size_t>(s.used_squares[static_cast<std::size_t>(u)]);
    const Square& square = _squares[q];
    std::size_t e = static_cast<std::size_t>(s.square_start[q]);
    for (int m = 0; m < s.square_count[q]; ++m, ++e) {
      const int j = square._balls[static_cast<std::size_t>(m)];
      s.entry_slot[e] = j;
      if (j >= 0 && j < end) {
        const std::size_t jk = static_cast<std::size_t>(j);
        s.entry_x[e] = s.x[jk];
        s.entry_y[e] = s.y[jk];
        s.entry_radius[e] = s.radius[jk];
        s.entry_code[e] = s.code[jk];
      } else {
        s.entry_radius[e] = -1.0f;  // a free slot: never touches
      }
    }
    s.square_count[q] = 0;  // every square counts as empty again for the next step
  }

  const float push = PushRamp(_frame, delta_time);
  const float stiffness = BALL_TO_BALL_COLLISION_FORCE;
  const int last_column = _squares_width - 1;
  const int last_row = _squares_height - 1;

  // Resolves the listed pairs in order and empties the list.
  int pairs = 0;
  auto resolve = [&]() {
    for (int p = 0; p < pairs; ++p) {
      const std::size_t a = static_cast<std::size_t>(s.pair_a[static_cast<std::size_t>(p)]);
      const std::size_t b = static_cast<std::size_t>(s.pair_b[static_cast<std::size_t>(p)]);
      s.pair_geometry[static_cast<std::size_t>(p)] = ContactGeometry(
          s.x[a], s.y[a], s.radius[a], s.x[b], s.y[b], s.radius[b], delta_time, push, stiffness);
    }
    for (int p = 0; p < pairs; ++p) {
      const int ia = s.pair_a[static_cast<std::size_t>(p)];
      const int ib = s.pair_b[static_cast<std::size_t>(p)];
      const std::size_t a = static_cast<std::size_t>(ia), b = static_cast<std::size_t>(ib);
      const PairGeometry& g = s.pair_geometry[static_cast<std::size_t>(p)];
      ExchangeNormalSpeeds(g, s.vx[a], s.vy[a], s.vx[b], s.vy[b]);
      s.fx[a] -= g.fax;
      s.fy[a] -= g.fay;
      s.fx[b] += g.fbx;
      s.fy[b] += g.fby;
      ++s.touches[a];
      ++s.touches[b];
      if (s.kind[a] != s.kind[b]) {
        Ball& ba = _balls[a];
        Ball& bb = _balls[b];
        ChangeKindsOnContact(ba, bb);
        s.kind[a] = ba._ball_type;
        s.kind[b] = bb._ball_type;
      }
    }
    pairs = 0;
  };

  for (int i = 0; i < end; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const float ra = s.radius[k];
    if (ra < 0) continue;
    const float xi = s.x[k], yi = s.y[k];
    const float reach = 4.0f * ra;  // touching: squared distance below 4 ra rb
    const std::int32_t code = s.code[k];
    const int c0 = std::max(s.column[k] - 1, 0), c1 = std::min(s.column[k] + 1, last_column);
    const int r0 = std::max(s.row[k] - 1, 0), r1 = std::min(s.row[k] + 1, last_row);
    // A square is one diameter wide, so every touching partner is in the 3 x 3 around it;
    // the three squares of one column are one run of entries.
    for (int c = c0; c <= c1; ++c) {
      const int first = s.square_start[static_cast<std::size_t>(c * height + r0)];
      const int last = s.square_start[static_cast<std::size_t>(c * height + r1 + 1)];
      for (int e = first; e < last; ++e) {
        const std::size_t ek = static_cast<std::size_t>(e);
        const std::int32_t j = s.entry_slot[ek];
        const float dx = s.entry_x[ek] - xi, dy = s.entry_y[ek] - yi;
        const bool touching = dx * dx + dy * dy < reach * s.entry_radius[ek];
        // The two channels of a two-pipe piece pass each other without touching, and water
        // in a bowl lies above the water in its inlet.
        const std::int32_t differ = s.entry_code[ek] ^ code;
        const bool apart = ((differ & 1) != 0) | (((differ >> 2) == 0) & ((differ & 2) != 0));
        // Each pair once, from its lower slot.
        const bool take = touching & !apart & (j > i);
        s.pair_a[static_cast<std::size_t>(pairs)] = i;
        s.pair_b[static_cast<std::size_t>(pairs)] = j;
        pairs += take ? 1 : 0;
      }
    }
    if (pairs >= kPairBatch) resolve();
  }
  resolve();

  for (int i = 0; i < end; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    Ball& b = _balls[k];
    if (!b._enabled) continue;
    b._velocity = {s.vx[k], s.vy[k]};
    b._force = {s.fx[k], s.fy[k]};
    if (s.touches[k] > 0) {
      b._outside_force += s.touches[k];
      b._last_particle_collision_frame = _frame;
    }
  }
}

void RotatingPipes::HandleBallsCollision(int i, int j, float delta_time) {
  Ball& a = _balls[static_cast<std::size_t>(i)];
  Ball& b = _balls[static_cast<std::size_t>(j)];
  const PairGeometry g = ContactGeometry(
      a._position.x, a._position.y, a._radius, b._position.x, b._position.y, b._radius, delta_time,
      PushRamp(_frame, delta_time), BALL_TO_BALL_COLLISION_FORCE);
  ExchangeNormalSpeeds(g, a._velocity.x, a._velocity.y, b._velocity.x, b._velocity.y);
  a._last_particle_collision_frame = _frame;
  b._last_particle_collision_frame = _frame;
  a._force.x -= g.fax;
  a._force.y -= g.fay;
  b._force.x += g.fbx;
  b._force.y += g.fby;
  ChangeKindsOnContact(a, b);
}

void RotatingPipes::ChangeKindsOnContact(Ball& a, Ball& b) {
  // The water of the network that reached this pipe spreads its colour.
  if (a._ball_type == b._ball_type) return;
  if (a._frames_to_change_type != 0 || b._frames_to_change_type != 0) return;
  const Grid g = a._grid;
  const std::int32_t S = _bfs_water_source_index[g.x][g.y][g.z];
  if (S == -1) return;
  const std::int32_t U = _water_sources_updated_balls_type[static_cast<std::size_t>(S)];
  if (U == 3) {
    // Mixed network: both turn mixed, except inside a source, which keeps its own kind.
    const RotatingPipe* pa = _grid_rotating_pipes[a._grid.x][a._grid.y];
    const RotatingPipe* pb = _grid_rotating_pipes[b._grid.x][b._grid.y];
    if (!pa || pa->_type != 0) {
      a.SetBallType(3, _ball_sprites);
      a._frames_to_change_type = 1;
    }
    if (!pb || pb->_type != 0) {
      b.SetBallType(3, _ball_sprites);
      b._frames_to_change_type = 1;
    }
  } else if (U == a._ball_type) {
    b.SetBallType(a._ball_type, _ball_sprites);
    b._frames_to_change_type = 1;
  } else if (U == b._ball_type) {
    a.SetBallType(b._ball_type, _ball_sprites);
    a._frames_to_change_type = 1;
  } else {
    return;
  }
  _ball_hit_vibration = true;
  a._changing_type_resize_time_left = BALL_TYPE_CHANGE_SCALE_TIME;
  b._changing_type_resize_time_left = BALL_TYPE_CHANGE_SCALE_TIME;
}

}  // namespace aquaturn
