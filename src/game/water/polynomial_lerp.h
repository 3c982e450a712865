// Cubic curve through a start and an end value with given start and end velocities.
#pragma once

namespace aquaturn {

class PolynomialLerp {
 public:
  PolynomialLerp() = default;
  PolynomialLerp(float velocity1, float velocity2, float start_position, float end_position,
                 float t) {
    Init(velocity1, velocity2, start_position, end_position, t);
  }

  // P(0) = start_position, P'(0) = velocity1, P(t) = end_position, P'(t) = velocity2; t > 0.
  void Init(float velocity1, float velocity2, float start_position, float end_position, float t) {
    c = velocity1;
    d = start_position;
    float D = end_position - start_position;
    a = ((velocity2 * t + velocity1 * t) - 2.0f * D) / (t * t * t);
    b = ((D / t - velocity1) - a * t * t) / t;
  }

  // P(x), with x the time since the start of the curve.
  float Position(float x) const {
    float x2 = x * x;
    return d + (c * x + (a * x2 * x + b * x2));
  }

  float a = 0;
  float b = 0;
  float c = 0;
  float d = 0;
};

}  // namespace aquaturn
