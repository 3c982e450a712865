// Direction table (unit vectors at 1/1440 of a turn) shared by the simulation and the board.
#pragma once

#include <array>

#include "engine/vec.h"

namespace aquaturn {

class Math {
 public:
  static constexpr int NUMBER_OF_ANGLES = 1440;

  // Fills the table; called once at start-up before any level is played.
  static void Init();
  // The table entry nearest to `angle` (radians, any sign and size), measured clockwise from +y:
  // Direction(0) = (0, 1), Direction(pi / 2) = (1, 0).
  static engine::Vec2 Direction(float angle);

  static const std::array<engine::Vec2, NUMBER_OF_ANGLES>& vector_angle() { return _vector_angle; }

 private:
  static std::array<engine::Vec2, NUMBER_OF_ANGLES> _vector_angle;
};

}  // namespace aquaturn
