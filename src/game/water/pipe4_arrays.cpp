// The crossing's height profile: two 300-sample tables and their interpolated lookups.
#include "game/water/pipe4_arrays.h"

#include <algorithm>
#include <cmath>

namespace aquaturn {
namespace {

// clang-format off
// Height of the crossing channels in 1/600 of a cell, sample k at (k + 0.5) / 300 of the
// way through the cell. The drawn hump: 0 at both edges, 133 (0.22 cells) in the middle.
constexpr std::array<int, Pipe4Arrays::SAMPLES> kHeight600 = {
    // 0-29
    0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 2,
    3, 4, 4, 6, 7, 8, 9, 9, 11, 12, 12, 14, 14, 16, 16,
    // 30-59
    17, 19, 19, 20, 21, 22, 24, 24, 25, 27, 28, 29, 30, 31, 33,
    34, 35, 36, 37, 38, 40, 41, 42, 43, 45, 47, 48, 49, 51, 52,
    // 60-89
    53, 54, 56, 57, 58, 59, 60, 62, 63, 64, 66, 67, 68, 69, 70,
    72, 73, 74, 76, 77, 78, 80, 81, 82, 83, 85, 86, 87, 89, 89,
    // 90-119
    90, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 103, 103, 104, 106,
    107, 107, 109, 109, 111, 111, 112, 113, 114, 114, 116, 116, 118, 118, 119,
    // 120-149
    119, 121, 121, 122, 122, 122, 123, 124, 125, 125, 126, 126, 126, 126, 128,
    128, 128, 128, 129, 129, 129, 130, 130, 131, 131, 131, 131, 132, 133, 133,
    // 150-179
    133, 133, 133, 131, 131, 131, 131, 130, 130, 130, 129, 128, 128, 128, 128,
    128, 126, 126, 126, 126, 125, 125, 124, 123, 122, 122, 121, 121, 120, 120,
    // 180-209
    118, 118, 117, 116, 116, 115, 114, 113, 112, 111, 111, 109, 109, 108, 106,
    106, 105, 103, 102, 101, 100, 99, 98, 97, 96, 95, 94, 92, 91, 91,
    // 210-239
    89, 88, 88, 86, 84, 84, 82, 80, 79, 78, 77, 76, 74, 73, 72,
    70, 70, 68, 67, 66, 64, 63, 62, 60, 60, 58, 56, 56, 54, 53,
    // 240-269
    52, 50, 50, 48, 46, 45, 44, 43, 41, 40, 38, 38, 36, 35, 34,
    32, 32, 31, 29, 28, 26, 26, 25, 23, 22, 22, 20, 20, 18, 17,
    // 270-299
    17, 15, 15, 14, 12, 12, 10, 10, 9, 7, 7, 6, 5, 4, 3,
    2, 1, 0, -1, 0, -1, 0, -1, 0, -1, 0, 0, 0, 0, 0,
};

// Slope of the same profile in 1/3600 of a cell per cell; it changes sign at the top.
constexpr std::array<int, Pipe4Arrays::SAMPLES> kSlope3600 = {
    // 0-29
    0, 0, 2, 0, 1, 0, 1, 0, 0, 0, 0, 2, 2, 4, 3,
    6, 6, 6, 6, 5, 7, 6, 5, 6, 5, 7, 5, 5, 7, 5,
    // 30-59
    6, 5, 6, 7, 5, 6, 7, 7, 7, 6, 7, 8, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 8, 9, 8, 8, 9, 9, 8, 7, 8,
    // 60-89
    8, 7, 7, 7, 8, 7, 7, 8, 8, 8, 7, 7, 8, 7, 7,
    8, 8, 8, 8, 8, 8, 7, 8, 8, 7, 8, 7, 7, 7, 7,
    // 90-119
    7, 6, 7, 7, 6, 6, 6, 6, 7, 6, 6, 7, 7, 6, 6,
    6, 7, 5, 5, 6, 5, 5, 5, 5, 6, 5, 5, 5, 5, 5,
    // 120-149
    4, 4, 3, 4, 3, 4, 3, 4, 4, 3, 2, 3, 3, 2, 2,
    3, 3, 1, 2, 2, 3, 2, 2, 2, 2, 3, 2, 2, 2, 2,
    // 150-179
    -1, -2, -2, -2, -3, -3, -1, -2, -3, -3, -2, -2, -2, -3, -2,
    -2, -2, -3, -3, -2, -3, -4, -4, -4, -4, -4, -3, -4, -4, -4,
    // 180-209
    -5, -4, -5, -4, -5, -5, -5, -5, -6, -5, -5, -6, -5, -6, -6,
    -7, -7, -6, -7, -7, -6, -6, -6, -6, -7, -7, -6, -7, -7, -6,
    // 210-239
    -6, -7, -7, -7, -8, -9, -8, -7, -8, -8, -7, -7, -8, -7, -8,
    -7, -7, -8, -7, -8, -8, -7, -8, -8, -7, -8, -7, -8, -8, -6,
    // 240-269
    -8, -8, -8, -8, -7, -9, -8, -8, -7, -8, -8, -7, -8, -6, -7,
    -7, -7, -8, -6, -7, -8, -7, -6, -6, -6, -7, -6, -5, -7, -5,
    // 270-299
    -6, -6, -5, -7, -5, -6, -7, -5, -6, -5, -6, -6, -5, -6, -6,
    -6, -4, -4, -2, -2, 0, 0, 0, 1, 0, 1, 0, 2, 0, 0,
};
// clang-format on

constexpr Pipe4Arrays::Table Scaled(const std::array<int, Pipe4Arrays::SAMPLES>& v, float divisor) {
  Pipe4Arrays::Table out{};
  for (std::size_t k = 0; k < out.size(); ++k) out[k] = static_cast<float>(v[k]) / divisor;
  return out;
}

// Linear interpolation between the two samples around `ratio`; the end samples beyond the ends.
float Lookup(const Pipe4Arrays::Table& table, float ratio) {
  constexpr int n = Pipe4Arrays::SAMPLES;
  float a = static_cast<float>(n) * ratio - 0.5f;
  // Anything at or below -1 or at or above n reads an end sample anyway; bounding it first keeps
  // the conversion to int defined for huge ratios, and a NaN ratio reads the first sample.
  a = std::fmin(std::fmax(a, -1.0f), static_cast<float>(n));
  int lo = std::clamp(static_cast<int>(std::floor(a)), 0, n - 1);
  int hi = std::clamp(static_cast<int>(std::ceil(a)), 0, n - 1);
  if (lo == hi) return table[static_cast<std::size_t>(lo)];
  float t = a - static_cast<float>(lo);
  return (1.0f - t) * table[static_cast<std::size_t>(lo)] + t * table[static_cast<std::size_t>(hi)];
}

}  // namespace

// Built by the compiler: the tables are ready before any code runs.
constinit const Pipe4Arrays::Table Pipe4Arrays::PIPE4_HEIGHT = Scaled(kHeight600, 600.0f);
constinit const Pipe4Arrays::Table Pipe4Arrays::PIPE4_HEIGHT_SLOPE = Scaled(kSlope3600, 3600.0f);

float Pipe4Arrays::PipeHeight(float ratio) { return Lookup(PIPE4_HEIGHT, ratio); }

float Pipe4Arrays::PipeHeightSlope(float ratio) { return Lookup(PIPE4_HEIGHT_SLOPE, ratio); }

}  // namespace aquaturn
