// Direction table lookup with round-half-even of the table step.
#include "game/water/math.h"

#include <cmath>

#include "engine/trig.h"

namespace aquaturn {

namespace {

std::array<engine::Vec2, Math::NUMBER_OF_ANGLES> AngleTable() {
  std::array<engine::Vec2, Math::NUMBER_OF_ANGLES> table{};
  for (int j = 0; j < Math::NUMBER_OF_ANGLES; ++j) {
    // Single precision, the product first: the table must match what the masks were made for.
    float t = (2.0f * static_cast<float>(j) * 3.1415927f) / 1440.0f;
    table[static_cast<std::size_t>(j)] = {engine::Sin(t), engine::Cos(t)};
  }
  return table;
}

std::array<engine::Vec2, 256> NormalTable() {
  std::array<engine::Vec2, 256> table{};
  for (int code = 0; code < 256; ++code)
    table[static_cast<std::size_t>(code)] =
        Math::Direction(static_cast<float>(code) * Math::NORMAL_CODE_ANGLE);
  return table;
}

}  // namespace

// In this order: the normals are read from the angle table.
const std::array<engine::Vec2, Math::NUMBER_OF_ANGLES> Math::_vector_angle = AngleTable();
const std::array<engine::Vec2, 256> Math::_normal_of_code = NormalTable();

engine::Vec2 Math::FarDirection(float u) {
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  double k = std::nearbyint(static_cast<double>(u));
  long long i = static_cast<long long>(std::fmod(k, 1440.0));
  if (i < 0) i += 1440;
  return _vector_angle[static_cast<std::size_t>(i)];
}

}  // namespace aquaturn
