// What one drawn frame asks of the GPU: draw calls, vertices, uploads and full-target passes,
// counted by the renderers as they issue them, and the pixels a batch's triangles cover.
//
// A phone's GPU is not here to time, so the frame is judged by these counts against the budget
// in docs/performance.md; `aquaturn_bench --benchmark_filter=BM_FramePhone` counts a frame of a
// full board at a phone's size. Counting is a few integer additions per draw call; the pixel
// estimate walks the vertices and is only for tools and benchmarks.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/frame.h"

namespace render {

struct FrameCounts {
  int draw_calls = 0;
  std::int64_t vertices = 0;
  int buffer_uploads = 0;  // vertex data handed to the GPU (one per draw call of a batch)
  std::int64_t buffer_bytes = 0;
  int texture_uploads = 0;  // textures given storage or contents
  std::int64_t texture_bytes = 0;
  int clears = 0;              // whole targets cleared (the screen, the water texture)
  int full_screen_passes = 0;  // passes that shade every pixel of the screen
  int cut_out_passes = 0;      // the water's cut-out, over the channels' insides
  int target_rebuilds = 0;     // the water texture made anew (a new size or handle)

  FrameCounts& operator+=(const FrameCounts& o) {
    draw_calls += o.draw_calls;
    vertices += o.vertices;
    buffer_uploads += o.buffer_uploads;
    buffer_bytes += o.buffer_bytes;
    texture_uploads += o.texture_uploads;
    texture_bytes += o.texture_bytes;
    clears += o.clears;
    full_screen_passes += o.full_screen_passes;
    cut_out_passes += o.cut_out_passes;
    target_rebuilds += o.target_rebuilds;
    return *this;
  }
};

// Pixels of a width x height picture that the triangles of `vertices` cover, counting a pixel
// once for each triangle over it (so overlapping sprites count as often as they are shaded),
// with each triangle clipped to the picture's rectangle. `view_projection` as in Frame.
double CoveredPixels(const std::vector<Vertex>& vertices,
                     const std::array<float, 16>& view_projection, int width, int height);

}  // namespace render
