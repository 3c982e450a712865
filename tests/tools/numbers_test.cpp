// The options' numbers: the whole text, inside its range, never wrapped or clamped.
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace aquaturn::tools {
namespace {

TEST(OptionNumbersTest, WholeNumbersAreTheWholeTextInsideTheRange) {
  struct Case {
    std::string text;
    bool ok;
    long long value;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"256", true, 256},
      {"257", false, 0},  // above the range
      {"-1", false, 0},   // below it
      {"", false, 0},
      {"12x", false, 0},
      {"1.5", false, 0},
      {"99999999999999999999", false, 0},  // beyond 64 bits: refused, not clamped into range
  };
  for (const Case& c : cases) {
    long long v = -7;
    EXPECT_EQ(ParseWhole(c.text, 0LL, 256LL, &v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : -7) << c.text << ": a refused text leaves the value alone";
    int small = -7;
    EXPECT_EQ(ParseWhole(c.text, 0, 256, &small), c.ok) << c.text;
  }
}

TEST(OptionNumbersTest, DecimalsAreFiniteAndInsideTheRange) {
  struct Case {
    std::string text;
    bool ok;
  };
  const Case cases[] = {{"0.5", true},  {"4", true},    {"4.01", false}, {"0.49", false},
                        {"nan", false}, {"inf", false}, {"", false},     {"2s", false}};
  for (const Case& c : cases) {
    double v = 0;
    EXPECT_EQ(ParseDecimal(c.text, 0.5, 4, &v), c.ok) << c.text;
  }
}

// `run --time` and `shot --at` take the same times: up to the longest play a record can hold.
TEST(OptionNumbersTest, GameTimesRunFromZeroToTheLongestPlay) {
  struct Case {
    std::string text;
    bool ok;
  };
  const Case cases[] = {{"0", true},    {"36000", true}, {"36000.5", false},   {"-0.01", false},
                        {"1e9", false}, {"nan", false},  {"20 seconds", false}};
  for (const Case& c : cases) {
    double v = 0;
    EXPECT_EQ(ParseGameTime(c.text, &v), c.ok) << c.text;
  }
  EXPECT_EQ(NotAGameTime(), "not a game time in seconds (0 .. 36000)");
}

}  // namespace
}  // namespace aquaturn::tools
