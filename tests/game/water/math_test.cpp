// Direction table and the easing cubic.
#include "game/water/math.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/water/polynomial_lerp.h"

namespace aquaturn {
namespace {

// Compares table lookups by angle and by 256-step code, and the coefficients and values of the
// easing cubic, with numbers worked out by hand or by a plain formula. The tests that read the
// table call Math::Init() first. Lookups are compared for exact equality, because the result must
// be a stored entry and not merely a close vector; only a few compass points are compared with a
// tolerance. The curve tests use no shared state.
TEST(MathTest, DirectionReadsTheNearestTableEntryWithHalvesToEvenAndWraps) {
  Math::Init();
  const auto& table = Math::vector_angle();
  const float step = 6.2831855f / 1440.0f;
  struct Case {
    const char* what;
    float angle;
    int entry;
  };
  const Case cases[] = {
      {"zero is up", 0.0f, 0},
      {"quarter turn is right", 1.5707964f, 360},
      {"minus a quarter turn is left", -1.5707964f, 1080},
      {"a full turn wraps", 6.2831855f, 0},
      {"minus a full turn wraps", -6.2831855f, 0},
      {"half a step rounds to the even entry 0", 0.5f * step, 0},
      {"one and a half steps round to the even entry 2", 1.5f * step, 2},
      {"slightly below zero is the last entry", -1.0f * step, 1439},
      {"many turns", 10.0f * 6.2831855f + 720 * step, 720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Vec2 v = Math::Direction(c.angle);
    EXPECT_EQ(v, table[static_cast<std::size_t>(c.entry)]);
  }
  EXPECT_NEAR(table[0].x, 0, 1e-6);
  EXPECT_NEAR(table[0].y, 1, 1e-6);
  EXPECT_NEAR(table[360].x, 1, 1e-6);
  EXPECT_NEAR(table[720].y, -1, 1e-6);
  EXPECT_NEAR(table[1080].x, -1, 1e-6);
}

// The step's lookup against the plain formula in doubles, over angles near and far, of both
// signs, on and between the table's half steps, and across the far path's billion steps.
TEST(MathTest, DirectionMatchesTheFormulaInDoublesNearAndFar) {
  Math::Init();
  const auto& table = Math::vector_angle();
  auto reference = [&](float angle) {
    // Multiply, then divide, both in float: the rounding here decides which entry a borderline
    // angle gets. Only the result is widened, and fmod brings it within 1440 before the cast, so
    // 1e12 (about 2.3e14 steps) still gives an exact index.
    const float u = (1440.0f * angle) / 6.2831855f;
    long long i = static_cast<long long>(std::fmod(std::nearbyint(static_cast<double>(u)), 1440.0));
    if (i < 0) i += 1440;
    return table[static_cast<std::size_t>(i)];
  };
  const float step = 6.2831855f / 1440.0f;
  // 4.3e6 and 4.4e6 are about 0.99 and 1.01 billion steps, one on either side of the path change.
  // From 4.3e6 up the offsets below (at most 10 steps, 0.044) vanish in float rounding.
  const float centres[] = {0.0f, 1.0f, 100.0f, 1e4f, 3e5f, 4.3e6f, 4.4e6f, 1e7f, 1e9f, 1e12f};
  for (const float centre : centres) {
    for (const float sign : {1.0f, -1.0f}) {
      for (int k = -40; k <= 40; ++k) {
        const float angle = sign * centre + static_cast<float>(k) * 0.25f * step;
        SCOPED_TRACE(angle);
        EXPECT_EQ(Math::Direction(angle), reference(angle));
      }
    }
  }
}

TEST(MathTest, NormalOfCodeIsTheDirectionOfItsCodeAngle) {
  Math::Init();
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    // With 64 codes to a quarter turn, a code spans 360 / 64 = 5.625 entries, so code 1 must round
    // to entry 6.
    EXPECT_EQ(Math::NormalOfCode(static_cast<std::uint8_t>(code)),
              Math::Direction(static_cast<float>(code) * Math::NORMAL_CODE_ANGLE));
  }
  // A quarter of the codes is a quarter turn: code 64 is (1, 0).
  EXPECT_NEAR(Math::NormalOfCode(64).x, 1, 1e-6);
  EXPECT_NEAR(Math::NormalOfCode(64).y, 0, 1e-6);
}

TEST(PolynomialLerpTest, TheQuarterTurnCurveStartsFastAndLandsAtRest) {
  PolynomialLerp turn;
  // Start slope 10, end slope 0, from 0 to 1 in 0.4: a = -2 / 0.064 + 10 / 0.16 = 31.25.
  turn.Init(10, 0, 0, 1, 0.4f);
  EXPECT_NEAR(turn.a, 31.25f, 1e-3);
  EXPECT_NEAR(turn.b, -31.25f, 1e-3);
  EXPECT_FLOAT_EQ(turn.c, 10);
  EXPECT_FLOAT_EQ(turn.d, 0);
  EXPECT_NEAR(turn.Position(0.4f), 1, 1e-5);
  // The curve comes down onto 1 from above, so this quotient is about -0.006, not exactly 0.
  EXPECT_NEAR((turn.Position(0.4f) - turn.Position(0.399f)) / 0.001f, 0, 0.01) << "at rest";
  EXPECT_NEAR(turn.Position(0.2f), 1, 1e-5) << "reaches the target early";
  EXPECT_NEAR(turn.Position(0.2667f), 1.037f, 1e-3) << "then overshoots a little";
  // The connections switch where the curve passes the half turn: about 61 ms after the tap.
  EXPECT_LT(turn.Position(0.060f), 0.5f);
  EXPECT_GT(turn.Position(0.062f), 0.5f);
}

TEST(PolynomialLerpTest, ThePopCurveSwellsAndReturnsAndTheEmptyCurveIsZero) {
  PolynomialLerp pop(5, 0, 1, 1, 0.2f);
  EXPECT_NEAR(pop.a, 125, 1e-2);
  EXPECT_NEAR(pop.b, -50, 1e-3);
  EXPECT_NEAR(pop.Position(1.0f / 15), 1.148f, 1e-3);
  EXPECT_NEAR(pop.Position(0.2f), 1, 1e-5);
  PolynomialLerp empty;
  for (float x : {-1.0f, 0.0f, 0.3f, 100.0f}) EXPECT_EQ(empty.Position(x), 0);
}

}  // namespace
}  // namespace aquaturn
