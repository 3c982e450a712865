// The kinds of water stay apart for colour-blind players: each pair of water colours, and each
// against the channel it runs in, compared after simulating the three common colour blindnesses.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "render/palette.h"

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
using Rgb = std::array<double, 3>;

// Machado, Oliveira and Fernandes (2009), severity 1: full protanopia, deuteranopia and
// tritanopia, applied to linear RGB.
struct Vision {
  const char* name;
  Matrix m;
};
const Vision kVisions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// CIELAB (D65) of a linear RGB colour.
Rgb Lab(const Rgb& rgb) {
  const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

Rgb Seen(engine::Color c, const Matrix& m) {
  const Rgb lin{Linear(c.r), Linear(c.g), Linear(c.b)};
  Rgb out{};
  for (int i = 0; i < 3; ++i) {
    double v = 0;
    for (int j = 0; j < 3; ++j) v += m[i][j] * lin[j];
    out[i] = std::clamp(v, 0.0, 1.0);
  }
  return Lab(out);
}

double DeltaE(const Rgb& a, const Rgb& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// 25 CIELAB units: far beyond the 2.3 of a just-noticeable difference, so two streams read as
// two colours at a glance even on a dim phone.
constexpr double kApart = 25;

TEST(WaterColorsTest, EveryTwoKindsAndTheChannelStayApartUnderEachColourBlindness) {
  // The water colours, then the inside of a channel as the game scene draws it.
  std::vector<std::pair<std::string, engine::Color>> colours;
  for (int k = 0; k < 4; ++k)
    colours.push_back({"kind " + std::to_string(k), render::WaterColor(k)});
  colours.push_back({"channel", {0.78f, 0.80f, 0.84f, 1}});
  for (const Vision& v : kVisions) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
      for (std::size_t j = i + 1; j < colours.size(); ++j) {
        const double d = DeltaE(Seen(colours[i].second, v.m), Seen(colours[j].second, v.m));
        EXPECT_GE(d, kApart) << colours[i].first << " and " << colours[j].first << " under "
                             << v.name;
      }
    }
  }
}

// The check itself: it must tell the classic confusions apart from safe pairs.
TEST(WaterColorsTest, TheSimulationConfusesWhatEachBlindnessConfuses) {
  const engine::Color red{0.85f, 0.20f, 0.15f, 1}, green{0.35f, 0.55f, 0.10f, 1};
  const engine::Color blue{0.20f, 0.45f, 0.95f, 1}, yellow{1.0f, 0.85f, 0.10f, 1};
  EXPECT_GT(DeltaE(Seen(red, kVisions[0].m), Seen(green, kVisions[0].m)), 40);
  EXPECT_LT(DeltaE(Seen(red, kVisions[2].m), Seen(green, kVisions[2].m)), 15)
      << "red and green to a deuteranope";
  EXPECT_GT(DeltaE(Seen(blue, kVisions[2].m), Seen(yellow, kVisions[2].m)), 60)
      << "blue and yellow stay apart";
}

}  // namespace
