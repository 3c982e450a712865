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

}  // namespace
}  // namespace aquaturn::tools
