// Tests of the frame's counts: the pixels a batch covers, and the water texture's size.
#include "render/frame_counts.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/renderer.h"

namespace render {
namespace {

// Clip space is the board plane itself: x and y in -1 .. 1 across the picture.
std::array<float, 16> Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

std::vector<Vertex> Triangles(std::initializer_list<std::array<float, 6>> triangles) {
  std::vector<Vertex> v;
  for (const auto& t : triangles) {
    for (int k = 0; k < 3; ++k) {
      Vertex p;
      p.x = t[static_cast<std::size_t>(2 * k)];
      p.y = t[static_cast<std::size_t>(2 * k + 1)];
      v.push_back(p);
    }
  }
  return v;
}

TEST(FrameCountsTest, CoveredPixelsClipToThePictureAndCountOverlapsAgain) {
  struct Case {
    const char* what;
    std::vector<Vertex> vertices;
    double pixels;  // of a 100 x 200 picture
  };
  const Case cases[] = {
      {"the whole picture as two triangles",
       Triangles({{-1, -1, 1, -1, 1, 1}, {-1, -1, 1, 1, -1, 1}}), 20000},
      {"a triangle inside: half of a quarter", Triangles({{0, 0, 1, 0, 1, 1}}), 2500},
      {"a triangle three quarters past the right edge", Triangles({{0, 0, 2, 0, 2, 1}}), 1250},
      {"a triangle wholly outside", Triangles({{1.5f, 0, 3, 0, 3, 1}}), 0},
      {"a triangle larger than the picture on every side", Triangles({{-10, -10, 10, -10, 0, 30}}),
       20000},
      {"the same triangle twice", Triangles({{0, 0, 1, 0, 1, 1}, {0, 0, 1, 0, 1, 1}}), 5000},
      {"a trailing vertex that makes no triangle", Triangles({{0, 0, 1, 0, 1, 1}}), 2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Vertex> v = c.vertices;
    if (std::string(c.what).find("trailing") != std::string::npos) v.push_back(Vertex{});
    EXPECT_NEAR(CoveredPixels(v, Identity(), 100, 200), c.pixels, 1e-6);
  }
}

TEST(FrameCountsTest, TheWaterTextureHalvesItsSidesOnlyForLargePictures) {
  struct Case {
    int width, height, texture_width, texture_height;
  };
  const Case cases[] = {
      {1170, 2532, 585, 1266},   // a phone at three pixels a point
      {1080, 1920, 540, 960},    // a phone at about 2.75
      {540, 960, 540, 960},      // the desktop window: its own size
      {1225, 1224, 1225, 1224},  // 1,499,400 pixels: still its own size
      {1225, 1225, 613, 613},    // just past: sides rounded up
      {4096, 4096, 1024, 1024},  // halved twice
      {1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    const WaterSize s = WaterTextureSize(c.width, c.height);
    EXPECT_EQ(s.width, c.texture_width) << c.width << " x " << c.height;
    EXPECT_EQ(s.height, c.texture_height) << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace render
