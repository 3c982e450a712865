// Particle-to-particle contacts and changes of water kind.
#include <algorithm>
#include <cmath>

#include "game/rotating_pipes.h"

namespace aquaturn {
namespace {

constexpr float kNormalGuard = 1e-5f;         // centres closer than this give no direction
constexpr float kCoincidentDistance = 1e-6f;  // world units assumed for coincident centres
// The push is softened to half strength at start-up and reaches full strength after 1 s.
constexpr float kPushStart = 0.45f;
constexpr float kPushFull = 0.9f;

// Strength of the separating push at this step.
float PushRamp(int frame, float dt) {
  const float elapsed = static_cast<float>(frame) * dt;  // seconds since the board was created
  if (elapsed < 1.0f) return kPushStart + kPushStart * std::clamp(elapsed, 0.0f, 1.0f);
  return kPushFull;
}

}  // namespace

void RotatingPipes::BallToBallCollision(float delta_time) {
  const float h = _grid_square_size * 0.5f;  // depth of the bowl layer
  const int last_column = _squares_width - 1;
  const int last_row = _squares_height - 1;

  // Positions, radii, pipes and depths do not change during this pass, so the pair tests read
  // a compact copy instead of the whole particle records: most candidates are rejected there.
  // A free slot gets radius -1, which no squared distance can be below.
  for (int i = 0; i < _number_of_balls; ++i) {
    const Ball& a = _balls[static_cast<std::size_t>(i)];
    ContactView& v = _contact_view[static_cast<std::size_t>(i)];
    v.x = a._position.x;
    v.y = a._position.y;
    v.radius = a._enabled ? a._radius : -1.0f;
    v.cell = a._grid.x * 8 + a._grid.y;
    v.slot = a._grid.z;
    v.in_bowl = a._position_z >= h;
  }

  for (int i = 0; i < _number_of_balls; ++i) {
    const ContactView a = _contact_view[static_cast<std::size_t>(i)];
    if (a.radius < 0) continue;
    const int ci = Square_i(a.x);
    const int cj = Square_j(a.y);
    // A square is one diameter wide, so every touching partner is in the 3 x 3 around it.
    for (int c = ci - 1; c <= ci + 1; ++c) {
      if (c < 0 || c > last_column) continue;
      for (int r = cj - 1; r <= cj + 1; ++r) {
        if (r < 0 || r > last_row) continue;
        const Square& square = SquareAt(c, r);
        for (int k = 0; k < square._number_of_balls; ++k) {
          const int j = square._balls[static_cast<std::size_t>(k)];
          if (j <= i) continue;  // each pair once, from its lower slot
          const ContactView& b = _contact_view[static_cast<std::size_t>(j)];
          const float dx = b.x - a.x, dy = b.y - a.y;
          // Touching with the geometric mean of the radii: one diameter for equal particles.
          if (!(dx * dx + dy * dy < 4.0f * a.radius * b.radius)) continue;
          // The two channels of a two-pipe piece pass each other without touching.
          if (a.cell == b.cell && a.slot != b.slot) continue;
          // Water in a bowl lies above the water in its inlet.
          if (a.in_bowl != b.in_bowl) continue;
          _balls[static_cast<std::size_t>(i)]._outside_force += 1;
          _balls[static_cast<std::size_t>(j)]._outside_force += 1;
          HandleBallsCollision(i, j, delta_time);
        }
      }
    }
  }
}

void RotatingPipes::HandleBallsCollision(int i, int j, float delta_time) {
  const float dt = delta_time;
  Ball& a = _balls[static_cast<std::size_t>(i)];
  Ball& b = _balls[static_cast<std::size_t>(j)];

  const engine::Vec2 d = b._position - a._position;
  float L = d.Magnitude();
  engine::Vec2 n = L > kNormalGuard ? d / L : engine::Vec2{0, 0};
  // |n| < 1e-6, compared squared: n is a unit vector or zero, so no square root is needed.
  if (n.SqrMagnitude() < 1e-12f) {
    // Coincident centres: push them apart vertically.
    L = kCoincidentDistance;
    n = {0, 1};
  }

  // Masses go with the volume of the particle.
  const float ra = a._radius;
  const float rb = b._radius;
  const float ma = ra * ra * ra;
  const float mb = rb * rb * rb;
  const float M = ma + mb;

  // Perfectly inelastic along the normal: both leave with the common normal speed and keep
  // their own tangential speeds.
  const engine::Vec2 t{-n.y, n.x};
  const engine::Vec2 va = a._velocity;
  const engine::Vec2 vb = b._velocity;
  const float ua = va.x * n.x + va.y * n.y;
  const float ub = vb.x * n.x + vb.y * n.y;
  const float ta = va.y * n.x - va.x * n.y;
  const float tb = vb.y * n.x - vb.x * n.y;
  const float u = (ma * ua + mb * ub) / M;
  a._velocity = n * u + t * ta;
  b._velocity = n * u + t * tb;

  a._last_particle_collision_frame = _frame;
  b._last_particle_collision_frame = _frame;

  // Separating push, an acceleration proportional to the overlap; the lighter particle gets
  // the larger share.
  const float overlap = ra + rb - L;
  const float F = overlap / dt / dt * BALL_TO_BALL_COLLISION_FORCE;
  const float G = PushRamp(_frame, dt) * F;
  a._force -= n * 2.0f * G * mb / M;
  b._force += n * 2.0f * G * ma / M;

  // Change of kind: the water of the network that reached this pipe spreads its colour.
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
