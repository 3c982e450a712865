// A piece as the water sees it: its pipe type, its rotation record and what the water keeps of
// it (the source it belongs to, a bowl's particles and arrivals); and the shapes of the source
// and bowl pieces the water meets. The piece component (`RotatingPipe`) is one of these.
#pragma once

#include <cstdint>

#include "game/water/polynomial_lerp.h"

namespace aquaturn {

// Rotation state of a piece, in clockwise quarter turns.
struct RotatingPipeData {
  std::int32_t _direction = 0;                       // whole rotation 0..3 used for connections
  float _rotating_direction = 0;                     // displayed rotation; grows without bound
  std::int32_t _rotating_direction_destination = 0;  // target of the current turn
  std::int32_t _direction_start = 0;                 // from the level data
  bool _is_rotating = false;
  PolynomialLerp _rotating_lerp;  // easing curve of the current turn
  float _lerp_time_start = 0;     // game time the current turn began, seconds
  float _alpha1 = 1;              // front cover alphas
  float _alpha2 = 1;
};

struct Piece {
  std::int32_t _type = 0;
  RotatingPipeData _data;
  std::int32_t _balls_source_index = 0;
  std::int32_t _number_of_bowl_balls = 0;  // destinations: particles resting in the bowl
  std::int32_t _next_z = 0;                // destinations: depth counter of arrivals
  // Destinations: particles that entered the bowl since the board last showed it filling.
  std::int32_t _bowl_arrivals = 0;
};

// A source piece: the ring its water starts in, and its pipe's half width (world units).
struct SourceShape {
  static constexpr float BOWL_RADIUS = 0.7f;
  static constexpr float PIPE_SIZE = 0.3f;
};

// A crossing piece: its channels' half width (world units).
struct CrossingShape {
  static constexpr float PIPE_SIZE = 0.3f;
};

// A destination piece: its bowl, its inlet's half width, and the bowl's profile along the inlet,
// r in cells from the inlet edge.
struct BowlShape {
  static constexpr float BOWL_RADIUS = 0.96f;
  static constexpr float PIPE_SIZE = 0.3f;
  static float PipeHeight(float r) { return ((((r * 16.0f) * r) * r) * r) * r; }
  static float PipeHeightSlope(float r) { return r + r; }
  static float PipeHeightSlopeWin(float r) { return r + 1.0f; }
};

}  // namespace aquaturn
