// Pictures of the test ads from `aquaturn shot` with the local test ads switched on: the card
// hides the game while it shows, and the reward's ring shows on the board after it closes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "common/png.h"
#include "offscreen_gl.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

class ShotAdTest : public aquaturn::test::ScratchFolderTest {
 protected:
  void SetUp() override {
    AQUATURN_SKIP_WITHOUT_GL();
    ScratchFolderTest::SetUp();
    // The game's data with the test ads on, each waiting for its close button.
    fs::copy(std::string(AQUATURN_SOURCE_DIR) + "/data", dir_ / "data",
             fs::copy_options::recursive);
    nlohmann::json build = nlohmann::json::parse(std::ifstream(dir_ / "data" / "build.json"));
    build["services"]["ads"] = "local";
    build["services"]["local"]["ads"]["show_seconds"] = 0;
    std::ofstream(dir_ / "data" / "build.json") << build.dump(2);
  }

  // Counts the pixels within 8 of `c` in each channel.
  static int Count(const fs::path& png, Rgb c) {
    const aquaturn::tools::Image image = aquaturn::tools::ReadPng(png.string());
    EXPECT_GT(image.width, 0) << png;
    const std::vector<std::uint8_t>& p = image.rgba;
    int n = 0;
    for (std::size_t i = 0; i + 3 < p.size(); i += 4) {
      n += std::abs(p[i] - c.r) <= 8 && std::abs(p[i + 1] - c.g) <= 8 &&
           std::abs(p[i + 2] - c.b) <= 8;
    }
    return n;
  }
};

TEST_F(ShotAdTest, TheCardHidesTheGameUntilClosedAndTheRingThenMarksThePiece) {
  const aquaturn::test::CommandResult r = aquaturn::test::RunAquaturn(
      dir_, "shot --data " + (dir_ / "data").string() +
                " --level 12 --width 360 --height 640 --click 4:LowerUI/AdButton"
                " --click 6:AdPlaceholder/Screen/CloseButton --at 3.5,5,7 --out " +
                (dir_ / "shots").string());
  ASSERT_EQ(r.status, 0) << r.err;

  const Rgb backing{13, 13, 18};  // the ad's backing
  const Rgb ring{255, 214, 56};   // the hint's ring
  const int pixels = 360 * 640;
  const fs::path before = dir_ / "shots" / "shot_3.50.png";
  const fs::path shown = dir_ / "shots" / "shot_5.00.png";
  const fs::path after = dir_ / "shots" / "shot_7.00.png";
  EXPECT_LT(Count(before, backing), pixels / 100);
  EXPECT_GT(Count(shown, backing), pixels / 3) << "the backing round the card hides the game";
  EXPECT_LT(Count(after, backing), pixels / 100) << "closed";
  // A ring round a cell of about 50 points is a few hundred pixels of its colour.
  EXPECT_GT(Count(after, ring), Count(before, ring) + 300);
}

}  // namespace
