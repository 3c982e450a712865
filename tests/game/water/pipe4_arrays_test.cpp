// The crossing's height profile tables and their interpolated lookups.
#include "game/water/pipe4_arrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace aquaturn {
namespace {

TEST(Pipe4ArraysTest, TablesHoldTheDrawnProfile) {
  // Samples in 1/600 (height) and 1/3600 (slope) of a cell: the ends, the rise, the flat top,
  // the slope changing sign at the top and the small wobble below zero near the far edge.
  struct Sample {
    int k, height600, slope3600;
  };
  const Sample samples[] = {{0, 0, 0},      {2, 0, 2},      {59, 52, 8},   {60, 53, 8},
                            {147, 132, 2},  {148, 133, 2},  {149, 133, 2}, {150, 133, -1},
                            {152, 133, -2}, {153, 131, -2}, {239, 53, -6}, {240, 52, -8},
                            {288, -1, -2},  {289, 0, -2},   {299, 0, 0}};
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.k);
    EXPECT_EQ(Pipe4Arrays::PIPE4_HEIGHT[s.k], static_cast<float>(s.height600) / 600.0f);
    EXPECT_EQ(Pipe4Arrays::PIPE4_HEIGHT_SLOPE[s.k], static_cast<float>(s.slope3600) / 3600.0f);
  }
  // Checksums of all 300 integers of each table, so a slip anywhere in them shows.
  double height = 0, height_moment = 0, slope = 0, slope_moment = 0;
  for (int k = 0; k < Pipe4Arrays::SAMPLES; ++k) {
    height += std::lround(Pipe4Arrays::PIPE4_HEIGHT[k] * 600.0);
    height_moment += k * std::lround(Pipe4Arrays::PIPE4_HEIGHT[k] * 600.0);
    slope += std::lround(Pipe4Arrays::PIPE4_HEIGHT_SLOPE[k] * 3600.0);
    slope_moment += k * std::lround(Pipe4Arrays::PIPE4_HEIGHT_SLOPE[k] * 3600.0);
  }
  EXPECT_EQ(height, 20536);
  EXPECT_EQ(height_moment, 3069379);
  EXPECT_EQ(slope, 2);
  EXPECT_EQ(slope_moment, -122917);
}

TEST(Pipe4ArraysTest, LookupInterpolatesBetweenSampleCentres) {
  const auto& H = Pipe4Arrays::PIPE4_HEIGHT;
  const auto& S = Pipe4Arrays::PIPE4_HEIGHT_SLOPE;
  struct Case {
    const char* name;
    float ratio;
    float height, slope;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      // The middle falls halfway between samples 149 and 150.
      {"middle", 0.5f, 133.0f / 600.0f, 0.5f / 3600.0f},
      // A sample's centre reads that sample.
      {"centre of sample 59", 59.5f / 300.0f, H[59], S[59]},
      // A quarter of the way from the centre of sample 239 to that of 240.
      {"between 239 and 240", 239.75f / 300.0f, 0.75f * H[239] + 0.25f * H[240],
       0.75f * S[239] + 0.25f * S[240]},
      // Up to the first centre and beyond the last one the end samples hold.
      {"inlet edge", 0, H[0], S[0]},
      {"before the cell", -1, H[0], S[0]},
      {"far edge", 1, H[299], S[299]},
      {"after the cell", 2, H[299], S[299]},
      {"far beyond", 1e30f, H[299], S[299]},
      {"minus infinity", -inf, H[0], S[0]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(Pipe4Arrays::PipeHeight(c.ratio), c.height, 1e-7f);
    EXPECT_NEAR(Pipe4Arrays::PipeHeightSlope(c.ratio), c.slope, 1e-8f);
  }
}

}  // namespace
}  // namespace aquaturn
