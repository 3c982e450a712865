// Points against triangles, for the tests of drawn and measured shapes.
#pragma once

#include "engine/vec.h"

namespace aquaturn::test {

// Whether `p` lies in the triangle a, b, c (its edges included), whichever way it winds.
inline bool InTriangle(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b, engine::Vec2 c) {
  auto side = [](engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 q) {
    return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
  };
  const float d0 = side(a, b, p), d1 = side(b, c, p), d2 = side(c, a, p);
  const bool negative = d0 < 0 || d1 < 0 || d2 < 0;
  const bool positive = d0 > 0 || d1 > 0 || d2 > 0;
  return !(negative && positive);
}

}  // namespace aquaturn::test
