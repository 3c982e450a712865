// Our own trigonometry: quadrant reduction and Taylor polynomials in double precision.
#include "engine/trig.h"

#include <cmath>

namespace engine {
namespace {

// pi / 2 split in three so that k * each part is exact for the quadrant counts we meet
// (Cody and Waite): the reduced angle keeps its full precision.
constexpr double kHalfPi1 = 1.5707963267341256e+00;  // 33 bits of pi / 2
constexpr double kHalfPi2 = 6.0771005063039660e-11;  // the next 33
constexpr double kHalfPi3 = 2.0222662487959506e-21;  // the rest, to double precision
constexpr double kTwoOverPi = 6.3661977236758138e-01;
constexpr double kHalfPi = 1.5707963267948966e+00;

// sin r and cos r for |r| <= pi / 4: Taylor series to r^17 and r^18, whose first dropped
// terms are below 1e-17 there. Horner's rule, evaluated in a fixed order.
double SinPoly(double r) {
  const double z = r * r;
  double p = -1.0 / 355687428096000.0;  // -1/17!
  p = p * z + 1.0 / 1307674368000.0;    // 1/15!
  p = p * z - 1.0 / 6227020800.0;       // -1/13!
  p = p * z + 1.0 / 39916800.0;         // 1/11!
  p = p * z - 1.0 / 362880.0;           // -1/9!
  p = p * z + 1.0 / 5040.0;             // 1/7!
  p = p * z - 1.0 / 120.0;              // -1/5!
  p = p * z + 1.0 / 6.0;                // 1/3!
  return r - r * z * p;
}

double CosPoly(double r) {
  const double z = r * r;
  double p = 1.0 / 6402373705728000.0;  // 1/18!
  p = p * z - 1.0 / 20922789888000.0;   // -1/16!
  p = p * z + 1.0 / 87178291200.0;      // 1/14!
  p = p * z - 1.0 / 479001600.0;        // -1/12!
  p = p * z + 1.0 / 3628800.0;          // 1/10!
  p = p * z - 1.0 / 40320.0;            // -1/8!
  p = p * z + 1.0 / 720.0;              // 1/6!
  p = p * z - 1.0 / 24.0;               // -1/4!
  p = p * z + 0.5;                      // 1/2!
  return 1.0 - z * p;
}

// x = k pi / 2 + r with |r| <= pi / 4 (a hair more at the rounding edge); returns k mod 4.
int Reduce(double x, double* r) {
  const double k = std::floor(x * kTwoOverPi + 0.5);
  *r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
  const double quadrant = k - 4.0 * std::floor(k * 0.25);
  return static_cast<int>(quadrant);
}

}  // namespace

double Sin(double radians) {
  if (!std::isfinite(radians)) return radians - radians;  // NaN
  double r = 0;
  switch (Reduce(radians, &r)) {
    case 0:
      return SinPoly(r);
    case 1:
      return CosPoly(r);
    case 2:
      return -SinPoly(r);
    default:
      return -CosPoly(r);
  }
}

double Cos(double radians) {
  if (!std::isfinite(radians)) return radians - radians;
  double r = 0;
  switch (Reduce(radians, &r)) {
    case 0:
      return CosPoly(r);
    case 1:
      return -SinPoly(r);
    case 2:
      return -CosPoly(r);
    default:
      return SinPoly(r);
  }
}

double Tan(double radians) { return Sin(radians) / Cos(radians); }

double Atan(double x) {
  if (std::isnan(x)) return x;
  if (std::isinf(x)) return x > 0 ? kHalfPi : -kHalfPi;
  const bool negative = x < 0;
  double a = negative ? -x : x;
  double base = 0;
  if (a > 1.0) {  // atan a = pi / 2 - atan (1 / a)
    a = 1.0 / a;
    base = kHalfPi;
  }
  // Three halvings, atan a = 2 atan (a / (1 + sqrt(1 + a^2))), bring a below tan(pi / 32),
  // where the alternating series to a^25 is exact to double precision.
  for (int i = 0; i < 3; ++i) a = a / (1.0 + std::sqrt(1.0 + a * a));
  const double z = a * a;
  double p = 1.0 / 25.0;
  for (int n = 11; n >= 0; --n) p = 1.0 / (2.0 * n + 1.0) - z * p;
  double t = 8.0 * a * p;
  if (base != 0) t = base - t;
  return negative ? -t : t;
}

}  // namespace engine
