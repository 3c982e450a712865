// Particle motion: speed limit, friction, crossings and bowl inlets.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render_components.h"
#include "game/levels/level_layout.h"
#include "game/water/math.h"
#include "game/water/pipe4_arrays.h"
#include "game/water/water_sim.h"

namespace aquaturn {
namespace {

constexpr float kQuarterTurn = 1.5707964f;    // radians
constexpr float kDepthPerSlot = 0.00001f;     // depth offset per pool slot, world units
constexpr float kDepthPerArrival = 0.00001f;  // depth step between bowl arrivals, world units
constexpr float kArrivalLift = 0.03f;         // first arrival sits this far above the bowl layer
constexpr int kArrivalDepths = 3000;          // arrivals cycle through this many depths
constexpr float kFullBowlGap = 0.02f;         // a full bowl holds its inlet this far below it
constexpr float kFullBowlMargin = 0.0001f;    // ... and never closer than this
// Inward drift of the inlet, units / s^2 at full strength: gentle while playing, strong after
// the win so that the pipes empty into the bowls.
constexpr float kInletDrift = 20.0f;
constexpr float kInletDriftWin = 200.0f;

// e points from the piece's reference opening into the piece; e' = (-e.y, e.x).
engine::Vec2 FrameAxis(float rotation) { return Math::Direction((rotation + 1.0f) * kQuarterTurn); }

}  // namespace

void WaterSim::BallPhysicsUpdate(float delta_time, bool won) {
  const float dt = delta_time;
  const float s = _grid_square_size;
  const float h = s * 0.5f;  // depth of the bowl layer
  const float max_v = _max_ball_velocity;
  const float max_v2 = max_v * max_v;
  const float friction = BALL_FRICTION;
  const float drift = won ? kInletDriftWin : kInletDrift;

  for (const int i : _water._slots_in_play) {
    Ball& ball = _water._balls[static_cast<std::size_t>(i)];
    if (!ball._enabled) continue;
    // A constant per-slot offset keeps overlapping sprites in a stable depth order.
    const float di = static_cast<float>(i) * kDepthPerSlot;

    ball._velocity += ball._force * dt;
    const float v2 = ball._velocity.SqrMagnitude();
    if (v2 > max_v2) ball._velocity = ball._velocity / std::sqrt(v2) * max_v;
    ball._velocity *= friction;

    const Grid g = ball._grid;
    Piece* piece = _grid_rotating_pipes[g.x][g.y];
    const int type = piece ? piece->_type : -1;

    if (type == kDestination && ball._position_z >= h) {
      // In the bowl the water moves freely at its depth.
      ball._position += ball._velocity * dt;
    } else if (type == kDestination) {
      // Inlet: drift towards the centre and rise along the bowl profile.
      const engine::Vec2 c = GridCenterPosition(g);
      const engine::Vec2 e = FrameAxis(piece->_data._rotating_direction);
      const engine::Vec2 e_across{-e.y, e.x};
      const engine::Vec2 p = ball._position;
      const engine::Vec2 v = ball._velocity;
      const float along = (p.x - c.x) * e.x + (p.y - c.y) * e.y;
      const float across = (p.y - c.y) * e.x - (p.x - c.x) * e.y;
      const float A = along / s + 0.5f;  // 0 at the inlet edge, 0.5 at the centre
      const float va = v.x * e.x + v.y * e.y;
      const float vc = v.y * e.x - v.x * e.y;
      const float B = won ? BowlShape::PipeHeightSlopeWin(A) : BowlShape::PipeHeightSlope(A);
      // The drift moves the particle but is not kept in its velocity.
      const float a2 = along + (va + drift * B / std::sqrt(B * B + 1.0f) * dt) * dt;
      const float q2 = across + vc * dt;
      ball._position = c + e * a2 + e_across * q2;

      const float z0 = ball._position_z;
      float z = di + BowlShape::PipeHeight(A) * s;  // reaches h at the centre
      if (piece->_number_of_bowl_balls >= DESTINATION_PIPE_BOWL_BALLS && !won) {
        z = std::min(z, di + h - kFullBowlGap);
        z = std::min(z, h - kFullBowlMargin);
      }
      ball._position_z = z;
      if (z0 < h && z >= h) {
        // Just entered the bowl: each arrival is drawn a little below the one before.
        ball._position_z =
            std::max(h + kArrivalLift - static_cast<float>(piece->_next_z) * kDepthPerArrival, h);
        piece->_next_z += 1;
        if (piece->_next_z >= kArrivalDepths) piece->_next_z = 0;
        piece->_bowl_arrivals += 1;
        _fill_vibration = true;
      }
    } else if (type == kCrossing) {
      // Crossing: move along the channel over the hump; the two channels are drawn on opposite
      // sides of the board plane so the streams pass each other.
      const bool second = g.z == 1;
      const engine::Vec2 c = GridCenterPosition(g);
      const float r = piece->_data._rotating_direction + (second ? 1.0f : 0.0f);
      const engine::Vec2 e = FrameAxis(r);
      const engine::Vec2 e_across{-e.y, e.x};
      const engine::Vec2 p = ball._position;
      const engine::Vec2 v = ball._velocity;
      const float along = (p.x - c.x) * e.x + (p.y - c.y) * e.y;
      const float across = (p.y - c.y) * e.x - (p.x - c.x) * e.y;
      const float A = along / s + 0.5f;
      const float va = v.x * e.x + v.y * e.y;
      const float vc = v.y * e.x - v.x * e.y;
      const float slope = Pipe4Arrays::PipeHeightSlope(A);
      const float height = Pipe4Arrays::PipeHeight(A);
      // Along the channel the particle covers the ground distance of its speed on the slope.
      const float a2 = along + va / std::sqrt(slope * slope + 1.0f) * dt;
      const float q2 = across + vc * dt;
      ball._position = c + e * a2 + e_across * q2;
      ball._position_z = second ? di + height * s : di - height * s;
    } else {
      ball._position += ball._velocity * dt;
      ball._position_z = di;
    }
  }
}

}  // namespace aquaturn
