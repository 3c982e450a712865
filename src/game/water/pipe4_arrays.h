// The crossing's height profile: how high the water of each channel is drawn along the channel.
#pragma once

#include <array>

namespace aquaturn {

// Two tables of 300 samples across one crossing cell, in cells (multiply by the cell side for
// world units). Sample k stands for the point (k + 0.5) / 300 of the way through the cell.
class Pipe4Arrays {
 public:
  static constexpr int SAMPLES = 300;
  using Table = std::array<float, SAMPLES>;
  static const Table PIPE4_HEIGHT;        // height, cells
  static const Table PIPE4_HEIGHT_SLOPE;  // d height / d along, cells per cell

  // Interpolated height at `ratio` (0 the inlet edge of the channel, 1 the far edge); ratios
  // outside 0..1 give the end samples.
  static float PipeHeight(float ratio);
  static float PipeHeightSlope(float ratio);
};

}  // namespace aquaturn
