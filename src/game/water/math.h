// Direction table (unit vectors at 1/1440 of a turn) shared by the simulation and the board.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "engine/vec.h"

namespace aquaturn {

class Math {
 public:
  static constexpr int NUMBER_OF_ANGLES = 1440;
  // A mask pixel's normal code: a full turn in 256 codes, radians per code.
  static constexpr float NORMAL_CODE_ANGLE = 6.2831855f * 0.00390625f;

  // The tables are built once when the program starts, the same for every game; the game's
  // start-up still calls this first, as it did when each game filled them.
  static void Init() {}
  // The table entry nearest to `angle` (radians, any sign and size), measured clockwise from +y:
  // Direction(0) = (0, 1), Direction(pi / 2) = (1, 0).
  static engine::Vec2 Direction(float angle) {
    const float u = (1440.0f * angle) / 6.2831855f;
    // Up to a billion table steps the rounded step fits an int and its remainder is the one
    // the far path takes in doubles; nearbyint rounds halves to even in either.
    if (std::fabs(u) < 1e9f) {
      int i = static_cast<int>(std::nearbyint(u)) % NUMBER_OF_ANGLES;
      if (i < 0) i += NUMBER_OF_ANGLES;
      return _vector_angle[static_cast<std::size_t>(i)];
    }
    return FarDirection(u);
  }
  // Direction(code * NORMAL_CODE_ANGLE), read from a table of its own.
  static engine::Vec2 NormalOfCode(std::uint8_t code) { return _normal_of_code[code]; }

  static const std::array<engine::Vec2, NUMBER_OF_ANGLES>& vector_angle() { return _vector_angle; }

 private:
  // Direction for `u` table steps of a billion or more (or not a number).
  static engine::Vec2 FarDirection(float u);

  static const std::array<engine::Vec2, NUMBER_OF_ANGLES> _vector_angle;
  static const std::array<engine::Vec2, 256> _normal_of_code;
};

}  // namespace aquaturn
