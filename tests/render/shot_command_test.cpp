// `aquaturn shot` end to end: the real program on the fixture layouts, its pictures read back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "platform/headless/egl_context.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ShotCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("aquaturn_shot_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void SkipWithoutGl() {
    std::string why;
    if (!aquaturn::HeadlessGl::Create(8, 8, &why))
      GTEST_SKIP() << "no off-screen OpenGL ES on this machine: " << why;
  }

  Result Shot(const std::string& args, const std::string& environment = "") {
    std::string err = (dir_ / "stderr").string();
    std::string command = environment + " " + AQUATURN_BINARY +
                          " shot --levels " AQUATURN_TEST_DATA "/levels " + args +
                          " >/dev/null 2>" + err;
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(err)};
  }

  fs::path dir_;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool Channel(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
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
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
  if (data) {
    p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
  }
  return p;
}

// Layout 1: source, straight, bowl in a row; the straight starts upright and one tap at the
// board's centre lays it across, joining the source to the bowl.
TEST_F(ShotCommandTest, PicturesFollowTheRunAndTheTap) {
  SkipWithoutGl();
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
  SkipWithoutGl();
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
