// `aquaturn shot` end to end: the real program on the fixture layouts, its pictures read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/png.h"
#include "offscreen_gl.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using Result = aquaturn::test::CommandResult;

class ShotCommandTest : public aquaturn::test::ScratchFolderTest {
 protected:
  Result Shot(const std::string& args, const std::string& environment = "") {
    return aquaturn::test::RunAquaturn(dir_, "shot --levels " AQUATURN_TEST_DATA "/levels " + args,
                                       environment);
  }
};

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  bool Channel(int x, int y) const {
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
    // The inside of a channel: a light cover or pipe interior, or water (blue above red).
    return 0.3f * r + 0.59f * g + 0.11f * b > 0.6f || b > r + 0.25f;
  }
  // Pixels of channel from the centre of the picture (the centre of the board) outwards.
  int Run(int dx, int dy) const {
    int n = 0;
    for (int x = width / 2, y = height / 2;
         x >= 0 && x < width && y >= 0 && y < height && Channel(x, y); x += dx, y += dy) {
      ++n;
    }
    return n;
  }
};

Picture Load(const fs::path& path) {
  aquaturn::tools::Image image = aquaturn::tools::ReadPng(path.string());
  return {image.width, image.height, std::move(image.rgba)};
}

// Layout 1: source, straight, bowl in a row; the straight starts upright and one tap at the
// board's centre lays it across, joining the source to the bowl.
TEST_F(ShotCommandTest, PicturesFollowTheRunAndTheTap) {
  AQUATURN_SKIP_WITHOUT_GL();
  Result r = Shot("--tap 0.3:0,0 --at 0,1.2 --out " + dir_.string());
  ASSERT_EQ(r.status, 0) << r.err;

  Picture start = Load(dir_ / "shot_0.00.png");
  ASSERT_EQ(start.width, 540);
  ASSERT_EQ(start.height, 960);
  EXPECT_GT(start.Run(0, -1), 2.5 * start.Run(1, 0)) << "upright at the start";
  EXPECT_GT(start.Run(0, 1), 2.5 * start.Run(-1, 0));

  Picture turned = Load(dir_ / "shot_1.20.png");
  ASSERT_EQ(turned.width, 540);
  EXPECT_GT(turned.Run(1, 0), 2.5 * turned.Run(0, -1)) << "across after the tap";
  EXPECT_GT(turned.Run(-1, 0), 2.5 * turned.Run(0, 1));
}

TEST_F(ShotCommandTest, PictureSizeFollowsTheOptions) {
  AQUATURN_SKIP_WITHOUT_GL();
  Result r = Shot("--at 0.5 --width 320 --height 200 --out " + (dir_ / "new" / "folder").string());
  ASSERT_EQ(r.status, 0) << r.err;
  Picture wide = Load(dir_ / "new" / "folder" / "shot_0.50.png");
  EXPECT_EQ(wide.width, 320);
  EXPECT_EQ(wide.height, 200);
  EXPECT_GT(wide.Run(0, -1), 2.5 * wide.Run(1, 0)) << "the board is still centred and upright";
}

TEST_F(ShotCommandTest, FailuresSayWhatFailed) {
  std::ofstream(dir_ / "a_file") << "not a folder";
  fs::create_directories(dir_ / "taken" / "shot_0.50.png");  // a folder where the picture goes
  struct Case {
    std::string args;
    std::string environment;
    int status;
    std::string message;
  };
  const std::string out = " --out " + dir_.string();
  const Case cases[] = {
      {"--at 1 --fast" + out, "", 2, "--fast: unknown option"},
      {"--out " + dir_.string(), "", 2, "--at: no game times"},
      {"--at 1", "", 2, "--out: no folder"},
      {"--at 1,soon" + out, "", 2, "\"soon\" is not a game time"},
      {"--at 2 --time 1" + out, "", 2, "after the end of the run"},
      {"--at 1 --width 0" + out, "", 2, "--width 0: not a picture size"},
      {"--at 1 --out " + (dir_ / "a_file" / "pictures").string(), "", 1,
       "cannot create the folder"},
      {"--at 1" + out, "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json", 1,
       "cannot draw off screen"},
      {"--at 0.5 --out " + (dir_ / "taken").string(), "", 1,
       "shot_0.50.png: cannot write the picture"},
      {"--at 1 --data /nonexistent" + out, "", 2, "/nonexistent"},
      {"--at 1 --click soon" + out, "", 2, "--click soon: not T:PATH"},
      {"--at 1 --click 0.5:Nowhere" + out, "", 1,
       "--click: no interface control at Canvas/Nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Result r = Shot(c.args, c.environment);
    if (r.status == 1 && r.err.find("cannot draw off screen") != std::string::npos &&
        c.environment.empty()) {
      GTEST_SKIP() << "no off-screen OpenGL ES on this machine: " << r.err;
    }
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
