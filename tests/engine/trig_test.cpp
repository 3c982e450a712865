// Our own trigonometry: accurate to double precision over the angles the game meets.
#include "engine/trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The sweep steps by an irrational-looking amount so that it lands on no special angle; every
// quadrant and both signs are crossed many times, out to the far angles a wrapped rotation
// can reach.
TEST(TrigTest, AgreesWithTheMathsLibraryToDoublePrecision) {
  struct Range {
    double from, to, step;
  };
  const Range ranges[] = {{-7, 7, 0.000731}, {-5000, 5000, 0.731}, {-1e6, 1e6, 97.31}};
  for (const Range& r : ranges) {
    for (double x = r.from; x < r.to; x += r.step) {
      ASSERT_NEAR(engine::Sin(x), std::sin(x), 4e-16 + 4e-16 * std::fabs(x) * 1e-6) << x;
      ASSERT_NEAR(engine::Cos(x), std::cos(x), 4e-16 + 4e-16 * std::fabs(x) * 1e-6) << x;
      ASSERT_NEAR(engine::Atan(x), std::atan(x), 1e-15) << x;
    }
  }
  for (double x = -1.5; x < 1.5; x += 0.000917) {
    ASSERT_NEAR(engine::Tan(x), std::tan(x), 1e-15 * std::fabs(std::tan(x)) + 1e-16) << x;
  }
}

TEST(TrigTest, SpecialAnglesAndValues) {
  const double pi = 3.14159265358979323846;
  struct Case {
    double x, sin, cos;
  };
  const Case cases[] = {{0, 0, 1},
                        {pi / 6, 0.5, std::sqrt(3.0) / 2},
                        {pi / 4, std::sqrt(0.5), std::sqrt(0.5)},
                        {pi / 2, 1, 0},
                        {pi, 0, -1},
                        {-pi / 2, -1, 0},
                        {3 * pi / 2, -1, 0},
                        {2 * pi, 0, 1},
                        {-2 * pi, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_NEAR(engine::Sin(c.x), c.sin, 3e-16) << c.x;
    EXPECT_NEAR(engine::Cos(c.x), c.cos, 3e-16) << c.x;
  }
  EXPECT_EQ(engine::Sin(0.0), 0.0);
  EXPECT_EQ(engine::Cos(0.0), 1.0);
  EXPECT_EQ(engine::Atan(0.0), 0.0);
  EXPECT_NEAR(engine::Atan(1.0), pi / 4, 2e-16);
  EXPECT_NEAR(engine::Atan(-1e300), -pi / 2, 2e-16);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(engine::Atan(inf), engine::Atan(1e308));
  EXPECT_TRUE(std::isnan(engine::Sin(nan)));
  EXPECT_TRUE(std::isnan(engine::Cos(inf)));
  EXPECT_TRUE(std::isnan(engine::Atan(nan)));
}

// The float versions round the double result once, so they are the nearest float to the true
// value: never further from it than the maths library's single-precision functions.
TEST(TrigTest, FloatVersionsAreTheNearestFloat) {
  for (float x = -7.0f; x < 7.0f; x += 0.000377f) {
    const double exact = std::sin(static_cast<double>(x));
    const float ours = engine::Sin(x);
    EXPECT_LE(std::fabs(ours - exact), std::fabs(std::nextafter(ours, 2.0f) - ours) * 0.5 + 1e-300)
        << x;
  }
}

}  // namespace
