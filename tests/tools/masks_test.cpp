// Tests of the pipe collision masks: the drawn shapes, the openings, wall targets, normals and the
// checker.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "common/png.h"
#include "masks/pipe_masks.h"
#include "scratch_folder.h"

namespace aquaturn::tools {
namespace {

using Mask = std::vector<std::uint8_t>;
constexpr int N = kMaskSize;

// Generating is cheap, but the property tests read the same masks many times.
const Mask& CachedMask(MaskShape shape) {
  static std::map<MaskShape, Mask> cache;
  auto it = cache.find(shape);
  if (it == cache.end()) it = cache.emplace(shape, GenerateMask(shape)).first;
  return it->second;
}

// The file layout, written out here rather than taken from the header, so that a transposed
// layout fails: column after column, bottom to top, two bytes per pixel.
std::size_t At(int col, int row) { return 2 * (static_cast<std::size_t>(col) * 150 + row); }
bool IsFree(const Mask& m, int col, int row) { return m[At(col, row)] == 255; }
int Code(const Mask& m, int col, int row) { return m[At(col, row) + 1]; }
int TargetCol(const Mask& m, int col, int row) { return m[At(col, row)]; }
int TargetRow(const Mask& m, int col, int row) { return m[At(col, row) + 1]; }
bool OnBorder(int col, int row) { return col == 0 || row == 0 || col == N - 1 || row == N - 1; }

// Centre of a pixel in world units of the pipe frame.
double CentreX(int col) { return 2.5 * col / 150.0 - 1.25 + 2.5 / 300.0; }

// The normal a code stands for, as the game decodes it.
std::array<double, 2> Normal(int code) {
  const double a = code * 2.0 * std::numbers::pi / 256.0;
  return {std::sin(a), std::cos(a)};
}

// Distance between two codes around the circle of 256.
int CodeDistance(int a, int b) {
  const int d = std::abs(a - b) % 256;
  return std::min(d, 256 - d);
}

// The drawn shapes with sharp corners, written out independently of the generator.
bool InDrawnChannel(MaskShape shape, double x, double y) {
  switch (shape) {
    case MaskShape::kBend: {
      const double r = std::hypot(x + 1.25, y + 1.25);
      return r > 0.95 && r < 1.55;
    }
    case MaskShape::kJunction:
      return std::abs(y) < 0.3 || (std::abs(x) < 0.3 && y < 0.0);
    case MaskShape::kCross:
      return std::abs(x) < 0.3 || std::abs(y) < 0.3;
  }
  return false;
}

enum class Mirror { kLeftRight, kDiagonal };

struct ShapeCase {
  MaskShape shape;
  std::array<bool, 4> open;  // bottom, left, top, right
  std::vector<Mirror> mirrors;
};

const ShapeCase kShapeCases[] = {
    {MaskShape::kBend, {true, true, false, false}, {Mirror::kDiagonal}},
    {MaskShape::kJunction, {true, true, false, true}, {Mirror::kLeftRight}},
    {MaskShape::kCross, {true, true, true, true}, {Mirror::kLeftRight, Mirror::kDiagonal}},
};

class PipeMaskShapeTest : public ::testing::TestWithParam<ShapeCase> {
 protected:
  const Mask& mask() const { return CachedMask(GetParam().shape); }
};

TEST_P(PipeMaskShapeTest, IsWellFormedAndPassesTheChecker) {
  ASSERT_EQ(mask().size(), 45000u);
  EXPECT_EQ(CheckMask(mask(), GetParam().shape), "");
}

TEST_P(PipeMaskShapeTest, FreePixelsFollowTheDrawnShape) {
  const MaskShape shape = GetParam().shape;
  for (int col = 0; col < N; ++col) {
    for (int row = 0; row < N; ++row) {
      const double x = CentreX(col);
      const double y = CentreX(row);
      const bool drawn = InDrawnChannel(shape, x, y);
      // The junction may round its two inner corners, which only widens the channel there.
      const bool near_rounded_corner =
          shape == MaskShape::kJunction &&
          std::min(std::hypot(x - 0.3, y + 0.3), std::hypot(x + 0.3, y + 0.3)) < 0.15;
      if (drawn || !near_rounded_corner) {
        ASSERT_EQ(IsFree(mask(), col, row), drawn)
            << "pixel (" << col << ", " << row << ") at " << x << ", " << y;
      }
    }
  }
}

// The openings must be where the straight channel meets the edge, or water cannot pass
// between the pieces; particles that escape are put back on them and must be sent inwards.
TEST_P(PipeMaskShapeTest, OpeningsMatchTheStraightChannelAndPointIntoTheCell) {
  constexpr std::array<const char*, 4> kNames = {"bottom", "left", "top", "right"};
  constexpr std::array<int, 4> kInward = {0, 64, 128, 192};
  for (int edge = 0; edge < 4; ++edge) {
    int free_count = 0;
    for (int along = 0; along < N; ++along) {
      const int col = edge == 1 ? 0 : edge == 3 ? N - 1 : along;
      const int row = edge == 0 ? 0 : edge == 2 ? N - 1 : along;
      const bool in_opening = GetParam().open[edge] && std::abs(CentreX(along)) < 0.3;
      ASSERT_EQ(IsFree(mask(), col, row), in_opening)
          << kNames[edge] << " edge, pixel (" << col << ", " << row << ")";
      if (!in_opening) continue;
      ++free_count;
      EXPECT_EQ(Code(mask(), col, row), kInward[edge])
          << kNames[edge] << " edge, pixel (" << col << ", " << row << ")";
    }
    EXPECT_EQ(free_count, GetParam().open[edge] ? 36 : 0)
        << kNames[edge] << " edge";  // 0.6 units at 60 per unit
  }
}

// Brute force over every free pixel, on a spread of wall pixels plus the whole border.
TEST_P(PipeMaskShapeTest, WallPixelsNameTheirNearestFreePixel) {
  std::vector<std::array<int, 2>> free_pixels;  // in file order
  for (int col = 0; col < N; ++col) {
    for (int row = 0; row < N; ++row) {
      if (IsFree(mask(), col, row)) free_pixels.push_back({col, row});
    }
  }
  for (int col = 0; col < N; ++col) {
    for (int row = 0; row < N; ++row) {
      if (IsFree(mask(), col, row)) continue;
      const bool border = OnBorder(col, row);
      if (!border && (col + 3 * row) % 7 != 0) continue;
      // Inside the mask a wall names the nearest free pixel off the border, so that it gets the
      // channel wall's normal rather than an opening's; on the border any free pixel will do.
      int best = std::numeric_limits<int>::max();
      std::array<int, 2> expected = {-1, -1};
      for (const auto& f : free_pixels) {
        if (!border && OnBorder(f[0], f[1])) continue;
        const int d2 = (f[0] - col) * (f[0] - col) + (f[1] - row) * (f[1] - row);
        if (d2 < best) {  // ties go to the first in file order
          best = d2;
          expected = f;
        }
      }
      ASSERT_EQ(TargetCol(mask(), col, row), expected[0]) << "pixel (" << col << ", " << row << ")";
      ASSERT_EQ(TargetRow(mask(), col, row), expected[1]) << "pixel (" << col << ", " << row << ")";
    }
  }
}

// A particle moved from a wall pixel to its free pixel bounces off the named pixel's normal:
// that normal must face the side the particle was moved to. Next to a shallow wall the nearest
// pixel centre can lie almost along the wall, so close in only the side is asked for; from
// deeper in the wall the move must roughly follow the normal.
TEST_P(PipeMaskShapeTest, NamedPixelsFaceAwayFromTheWallsThatNameThem) {
  for (int col = 1; col < N - 1; ++col) {
    for (int row = 1; row < N - 1; ++row) {
      if (IsFree(mask(), col, row)) continue;
      const int tc = TargetCol(mask(), col, row);
      const int tr = TargetRow(mask(), col, row);
      const double dx = tc - col;
      const double dy = tr - row;
      const double moved = std::hypot(dx, dy);  // pixels
      const auto n = Normal(Code(mask(), tc, tr));
      const double min_cosine = moved >= 3.0 ? std::cos(std::numbers::pi / 4.0) : 0.0;
      ASSERT_GT(dx * n[0] + dy * n[1], min_cosine * moved)
          << "pixel (" << col << ", " << row << ") names (" << tc << ", " << tr << ") with code "
          << Code(mask(), tc, tr);
    }
  }
}

// The shapes are symmetric, so the masks must be too; this catches pixel centres that are off
// by half a pixel and normals that are measured from the wrong axis.
TEST_P(PipeMaskShapeTest, IsAsSymmetricAsItsShape) {
  for (const Mirror mirror : GetParam().mirrors) {
    for (int col = 0; col < N; ++col) {
      for (int row = 0; row < N; ++row) {
        const int mc = mirror == Mirror::kLeftRight ? N - 1 - col : row;
        const int mr = mirror == Mirror::kLeftRight ? row : col;
        const std::string where =
            "pixel (" + std::to_string(col) + ", " + std::to_string(row) + ")";
        ASSERT_EQ(IsFree(mask(), col, row), IsFree(mask(), mc, mr)) << where;
        if (!IsFree(mask(), col, row)) continue;
        // x -> -x turns angle a into -a; swapping x and y turns it into pi/2 - a.
        const int mirrored = mirror == Mirror::kLeftRight
                                 ? (256 - Code(mask(), col, row)) % 256
                                 : (64 - Code(mask(), col, row) + 256) % 256;
        EXPECT_LE(CodeDistance(Code(mask(), mc, mr), mirrored), 1) << where;
      }
    }
  }
}

TEST_P(PipeMaskShapeTest, IsDeterministic) {
  EXPECT_EQ(GenerateMask(GetParam().shape), GenerateMask(GetParam().shape));
}

INSTANTIATE_TEST_SUITE_P(Shapes, PipeMaskShapeTest, ::testing::ValuesIn(kShapeCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& shape_info) {
                           return std::string(MaskShapeName(shape_info.param.shape));
                         });

struct SpotCase {
  MaskShape shape;
  int col;
  int row;
  int code;  // expected normal code, or -1 for a wall pixel
  int tolerance;
};

TEST(PipeMaskSpotTest, KnownPixelsHaveTheirMeaning) {
  const SpotCase cases[] = {
      {MaskShape::kBend, 74, 0, 0, 0},  // middle of the bottom opening: +y, into the cell
      {MaskShape::kBend, 75, 0, 0, 0},
      {MaskShape::kBend, 0, 75, 64, 0},   // middle of the left opening: +x
      {MaskShape::kBend, 52, 52, 32, 1},  // on the 45 degree line, inner half: away from the corner
      {MaskShape::kBend, 53, 53, 160, 1},      // outer half: towards the corner
      {MaskShape::kBend, 75, 149, -1, 0},      // the closed top edge
      {MaskShape::kBend, 149, 75, -1, 0},      // the closed right edge
      {MaskShape::kJunction, 75, 75, 128, 0},  // centre: the top wall is nearest
      {MaskShape::kJunction, 74, 74, 128, 0},
      {MaskShape::kJunction, 74, 30, 64, 0},   // stem, left half: away from the left wall
      {MaskShape::kJunction, 75, 30, 192, 0},  // stem, right half
      {MaskShape::kJunction, 30, 30, -1, 0},   // below the crossbar, beside the stem
      {MaskShape::kJunction, 75, 120, -1, 0},  // above the crossbar
      {MaskShape::kCross, 75, 75, -2, 0},      // centre is free (any normal)
      {MaskShape::kCross, 20, 130, -1, 0},     // the top-left corner block
  };
  for (const SpotCase& c : cases) {
    const Mask& m = CachedMask(c.shape);
    const std::string where = std::string(MaskShapeName(c.shape)) + " pixel (" +
                              std::to_string(c.col) + ", " + std::to_string(c.row) + ")";
    ASSERT_EQ(IsFree(m, c.col, c.row), c.code != -1) << where;
    if (c.code >= 0) {
      EXPECT_LE(CodeDistance(Code(m, c.col, c.row), c.code), c.tolerance) << where;
    }
  }
}

// Deep in the bend's outer and inner corners, walls name a pixel on the channel wall, whose
// normal is the wall's own: along the radius from the bend's corner, into the channel.
TEST(PipeMaskSpotTest, BendCornersNameAPixelOnTheChannelWall) {
  struct Corner {
    int col;
    int row;
    double wall_radius;  // world units from the corner (-1.25, -1.25)
    double facing;       // +1: the normal points away from the corner, -1: towards it
    bool on_diagonal;    // far from the arc's centre the nearest wall point is straight ahead
  };
  const Mask& m = CachedMask(MaskShape::kBend);
  // (5, 5) is almost at the inner arc's centre, so every point of the arc is nearly as near.
  for (const Corner& c : {Corner{140, 140, 1.55, -1.0, true}, Corner{5, 5, 0.95, 1.0, false}}) {
    const std::string where =
        "pixel (" + std::to_string(c.col) + ", " + std::to_string(c.row) + ")";
    ASSERT_FALSE(IsFree(m, c.col, c.row)) << where;
    const int tc = TargetCol(m, c.col, c.row);
    const int tr = TargetRow(m, c.col, c.row);
    ASSERT_TRUE(IsFree(m, tc, tr)) << where;
    const double dx = CentreX(tc) + 1.25;
    const double dy = CentreX(tr) + 1.25;
    const double radius = std::hypot(dx, dy);
    EXPECT_LT(std::abs(radius - c.wall_radius), 2.0 / 60.0)
        << where << " names (" << tc << ", " << tr << ")";
    if (c.on_diagonal) {
      EXPECT_LE(std::abs(tc - tr), 1) << where << " names (" << tc << ", " << tr << ")";
    }
    const int radial = static_cast<int>(
        std::lround(std::atan2(c.facing * dx, c.facing * dy) * 128.0 / std::numbers::pi));
    EXPECT_LE(CodeDistance(Code(m, tc, tr), (radial + 256) % 256), 1)
        << where << " names (" << tc << ", " << tr << ")";
  }
}

TEST(PipeMaskSpotTest, JunctionTopEdgeNamesThePixelStraightBelowOnTheTopWall) {
  const Mask& m = CachedMask(MaskShape::kJunction);
  ASSERT_FALSE(IsFree(m, 75, 149));
  EXPECT_EQ(TargetCol(m, 75, 149), 75);
  EXPECT_EQ(TargetRow(m, 75, 149), 92);  // the last row below y = 0.3
  EXPECT_EQ(Code(m, 75, 92), 128);
}

// Each case breaks one thing in a sound mask; the checker must name the pixel and the fault.
struct FaultCase {
  const char* name;
  MaskShape source;
  MaskShape checked_as;
  std::function<void(Mask&)> mutate;
  std::vector<std::string> expected;  // substrings of the report; empty = the mask stays sound
};

void SetPixel(Mask& m, int col, int row, int b0, int b1) {
  m[At(col, row)] = static_cast<std::uint8_t>(b0);
  m[At(col, row) + 1] = static_cast<std::uint8_t>(b1);
}

TEST(PipeMaskCheckTest, ReportsEachFaultWithItsPixel) {
  const Mask& bend = CachedMask(MaskShape::kBend);
  const int tc = TargetCol(bend, 140, 140);
  const int tr = TargetRow(bend, 140, 140);
  std::string target = "(";  // appended: g++ 12 at -O3 warns falsely on "(" + to_string()
  target += std::to_string(tc) + ", " + std::to_string(tr) + ")";
  const FaultCase cases[] = {
      {"short",
       MaskShape::kBend,
       MaskShape::kBend,
       [](Mask& m) { m.pop_back(); },
       {"44999", "45000"}},
      {"empty",
       MaskShape::kBend,
       MaskShape::kBend,
       [](Mask& m) { m.clear(); },
       {"0 bytes", "45000"}},
      {"long", MaskShape::kBend, MaskShape::kBend, [](Mask& m) { m.push_back(0); }, {"45001"}},
      {"wall names a wall",
       MaskShape::kBend,
       MaskShape::kBend,
       [](Mask& m) { SetPixel(m, 140, 140, 0, 0); },
       {"(140, 140)", "(0, 0)", "wall pixel"}},
      {"wall names a pixel outside",
       MaskShape::kBend,
       MaskShape::kBend,
       [](Mask& m) { SetPixel(m, 140, 140, 150, 20); },
       {"(140, 140)", "outside"}},
      {"free pixel on a closed edge",
       MaskShape::kBend,
       MaskShape::kBend,
       [](Mask& m) { SetPixel(m, 75, 149, 255, 128); },
       {"(75, 149)", "closed top"}},
      {"wrong shape",
       MaskShape::kJunction,
       MaskShape::kBend,
       [](Mask&) {},
       {"(149, 57)", "closed right"}},
      {"opening walled",
       MaskShape::kBend,
       MaskShape::kBend,
       [](Mask& m) { SetPixel(m, 75, 0, 75, 1); },
       {"(75, 0)", "wall inside the bottom"}},
      {"opening widened",
       MaskShape::kBend,
       MaskShape::kBend,
       [](Mask& m) { SetPixel(m, 40, 0, 255, 0); },
       {"(40, 0)", "outside its opening"}},
      {"opening sends particles out",
       MaskShape::kBend,
       MaskShape::kBend,
       [](Mask& m) { SetPixel(m, 75, 0, 255, 128); },
       {"(75, 0)", "into the cell"}},
      {"opening normal along the edge",
       MaskShape::kBend,
       MaskShape::kBend,
       [](Mask& m) { SetPixel(m, 0, 75, 255, 0); },
       {"(0, 75)", "into the cell"}},
      {"named pixel faces the wall",
       MaskShape::kBend,
       MaskShape::kBend,
       [&](Mask& m) { SetPixel(m, tc, tr, 255, (Code(m, tc, tr) + 128) % 256); },
       {target, "into the wall"}},
      // Normals of free pixels no wall names are never read, so they are not faults.
      {"unread normal",
       MaskShape::kBend,
       MaskShape::kBend,
       [](Mask& m) { SetPixel(m, 52, 52, 255, 160); },
       {}},
  };
  for (const FaultCase& c : cases) {
    Mask m = CachedMask(c.source);
    c.mutate(m);
    const std::string report = CheckMask(m, c.checked_as);
    if (c.expected.empty()) {
      EXPECT_EQ(report, "") << c.name;
      continue;
    }
    EXPECT_EQ(report.find('\n'), std::string::npos) << c.name << ": " << report;
    for (const std::string& part : c.expected) {
      EXPECT_NE(report.find(part), std::string::npos)
          << c.name << ": '" << report << "' lacks '" << part << "'";
    }
  }
}

// Runs the subcommand in a fresh directory; argv[0] is the subcommand name, as the program passes
// it.
class PipeMaskCommandTest : public aquaturn::test::ScratchFolderTest {
 protected:
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "masks");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = MasksCommand(static_cast<int>(args.size()), argv.data());
    out_ = ::testing::internal::GetCapturedStdout();
    err_ = ::testing::internal::GetCapturedStderr();
    return status;
  }

  static Mask ReadFile(const std::filesystem::path& path) {
    return aquaturn::test::SlurpBytes(path);
  }

  std::string out_;
  std::string err_;
};

TEST_F(PipeMaskCommandTest, WritesTheThreeMasksIntoANewDirectory) {
  const std::filesystem::path out = dir_ / "build" / "masks";
  ASSERT_EQ(Run({"--out", out.string()}), 0) << err_;
  for (const MaskShape shape : {MaskShape::kBend, MaskShape::kJunction, MaskShape::kCross}) {
    const std::filesystem::path path = out / (std::string(MaskShapeName(shape)) + ".mask");
    EXPECT_EQ(ReadFile(path), GenerateMask(shape)) << path;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "bend.png"));
}

// The preview must be upright (top of the image = top of the cell) with walls dark and the
// channel bright, or people looking at it would be misled.
TEST_F(PipeMaskCommandTest, PreviewShowsTheChannelUpright) {
  ASSERT_EQ(Run({"--out", (dir_ / "m").string(), "--preview", (dir_ / "p").string()}), 0) << err_;
  for (const char* name : {"bend", "junction", "cross"}) {
    EXPECT_TRUE(std::filesystem::exists(dir_ / "p" / (std::string(name) + ".png"))) << name;
  }
  const Image preview = ReadPng((dir_ / "p" / "bend.png").string());
  ASSERT_EQ(preview.width, 600);
  ASSERT_EQ(preview.height, 600);
  auto brightness = [&](int col, int row) {  // mask pixel -> the middle of its 4 x 4 block
    const int x = col * 4 + 2;
    const int y = (149 - row) * 4 + 2;
    const std::uint8_t* p = &preview.rgba[(static_cast<std::size_t>(y) * preview.width + x) * 4];
    return std::max({p[0], p[1], p[2]});
  };
  EXPECT_GT(brightness(75, 0), 150);     // bottom opening
  EXPECT_GT(brightness(0, 75), 150);     // left opening
  EXPECT_LT(brightness(75, 149), 100);   // closed top edge
  EXPECT_LT(brightness(140, 140), 100);  // outer corner
}

TEST_F(PipeMaskCommandTest, HelpPrintsUsage) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out_.find("usage: aquaturn masks --out DIR"), std::string::npos) << out_;
}

TEST_F(PipeMaskCommandTest, RejectsBadArguments) {
  struct Case {
    std::vector<std::string> args;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "--out DIR is required"},
      {{"--out"}, "--out needs a directory"},
      {{"--out="}, "--out needs a directory"},
      {{"--preview", "somewhere"}, "--out DIR is required"},
      {{"--out", "somewhere", "--colour"}, "--colour"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.expected;
    EXPECT_NE(err_.find(c.expected), std::string::npos) << err_;
    EXPECT_NE(err_.find("usage:"), std::string::npos) << err_;
  }
  EXPECT_FALSE(std::filesystem::exists("somewhere"));
}

// Every I/O failure is reported with the path that failed, and the exit status says so.
TEST_F(PipeMaskCommandTest, ReportsTheFailingPath) {
  const std::filesystem::path file = dir_ / "a_file";
  std::ofstream(file) << "not a directory";
  const std::filesystem::path blocked = dir_ / "blocked";
  std::filesystem::create_directories(blocked / "junction.mask");  // a directory where a mask goes
  struct Case {
    std::vector<std::string> args;
    std::string path;
  };
  const Case cases[] = {
      {{"--out", file.string()}, file.string()},
      {{"--out", (file / "masks").string()}, (file / "masks").string()},
      {{"--out", (dir_ / "ok").string(), "--preview", (file / "png").string()},
       (file / "png").string()},
      {{"--out", blocked.string()}, (blocked / "junction.mask").string()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 1) << c.path;
    EXPECT_NE(err_.find("masks: cannot"), std::string::npos) << err_;
    EXPECT_NE(err_.find(c.path), std::string::npos) << err_;
  }
}

}  // namespace
}  // namespace aquaturn::tools
