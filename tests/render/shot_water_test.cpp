// Pictures of `aquaturn shot` read pixel by pixel: water shows in the pipes it fills, and its
// colour never appears outside the drawn pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/png.h"
#include "offscreen_gl.h"
#include "render/palette.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A source of amber water, a bend turning down and a bowl, joined from the start so the water
// runs at once: (-1.25, 1.25) -> (1.25, 1.25) -> (1.25, -1.25).
const char* const kLayout = R"({"cell_size": 2.5, "pieces": [
  {"type": 0, "x": -1.25, "y": 1.25, "rotation": 180, "kind": 2},
  {"type": 2, "x": 1.25, "y": 1.25, "rotation": 90},
  {"type": 1, "x": 1.25, "y": -1.25, "rotation": 270}]})";

struct Rgb {
  float r, g, b;
};

class ShotWaterTest : public aquaturn::test::ScratchFolderTest {
 protected:
  void SetUp() override {
    AQUATURN_SKIP_WITHOUT_GL();
    ScratchFolderTest::SetUp();
    fs::create_directories(dir_ / "levels");
    std::ofstream(dir_ / "levels" / "level001.json") << kLayout;
  }

  // Pictures at the given times (the level is won at about 1.2 s, with confetti: these come before
  // that).
  void Shoot(const std::string& times) {
    const aquaturn::test::CommandResult r =
        aquaturn::test::RunAquaturn(dir_, "shot --levels " + (dir_ / "levels").string() + " --at " +
                                              times + " --out " + dir_.string());
    ASSERT_EQ(r.status, 0) << r.err;
  }
  aquaturn::tools::Image Load(const std::string& name) {
    return aquaturn::tools::ReadPng((dir_ / name).string());
  }
};

Rgb At(const aquaturn::tools::Image& image, int x, int y) {
  const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

bool Near(Rgb a, engine::Color b, float tolerance) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) <= tolerance;
}

// Strongly coloured: the board itself is greys and blue-greys, the water is not.
bool Coloured(Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.3f; }

TEST_F(ShotWaterTest, WaterFillsItsPipesAndNeverLeavesTheDrawnPieces) {
  Shoot("0,0.9");
  const auto board = Load("shot_0.00.png"), flowing = Load("shot_0.90.png");
  ASSERT_EQ(board.width, 540);
  ASSERT_EQ(flowing.width, 540);
  ASSERT_EQ(flowing.height, board.height);

  // The pieces at the start: whatever is neither the backdrop nor the panel, widened by two
  // pixels for the anti-aliased edges.
  const int w = board.width, h = board.height;
  std::vector<bool> piece(static_cast<std::size_t>(w) * h, false);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgb c = At(board, x, y);
      if (Near(c, render::kBackground, 0.02f) || Near(c, render::kBoardPanel, 0.02f)) continue;
      for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
          const int px = std::clamp(x + dx, 0, w - 1), py = std::clamp(y + dy, 0, h - 1);
          piece[static_cast<std::size_t>(py) * w + px] = true;
        }
      }
    }
  }

  int water = 0, outside = 0, water_in_bend = 0;
  const engine::Color amber = render::WaterColor(2);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgb c = At(flowing, x, y);
      if (!Coloured(c)) continue;
      ++water;
      if (!piece[static_cast<std::size_t>(y) * w + x]) ++outside;
      // The bend's cell is the upper right quarter around the centre of the picture.
      if (x > w / 2 && y < h / 2 && Near(c, amber, 0.3f)) ++water_in_bend;
    }
  }
  EXPECT_GT(water, 500) << "water shows";
  EXPECT_EQ(outside, 0) << "coloured pixels outside the pieces";
  EXPECT_GT(water_in_bend, 150) << "the bend it runs through shows amber water";
}

}  // namespace
