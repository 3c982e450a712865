// Direction table lookup with round-half-even of the table step.
#include "game/math.h"

#include <cmath>

#include "engine/trig.h"

namespace aquaturn {

std::array<engine::Vec2, Math::NUMBER_OF_ANGLES> Math::_vector_angle{};

void Math::Init() {
  for (int j = 0; j < NUMBER_OF_ANGLES; ++j) {
    // Single precision, the product first: the table must match what the masks were made for.
    float t = (2.0f * static_cast<float>(j) * 3.1415927f) / 1440.0f;
    _vector_angle[static_cast<std::size_t>(j)] = {engine::Sin(t), engine::Cos(t)};
  }
}

engine::Vec2 Math::Direction(float angle) {
  float u = (1440.0f * angle) / 6.2831855f;
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  double k = std::nearbyint(static_cast<double>(u));
  long long i = static_cast<long long>(std::fmod(k, 1440.0));
  if (i < 0) i += 1440;
  return _vector_angle[static_cast<std::size_t>(i)];
}

}  // namespace aquaturn
