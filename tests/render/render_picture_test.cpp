// Pictures of small hand-built render lists, drawn off screen and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/draw_names.h"
#include "engine/graphics.h"
#include "engine/render_components.h"
#include "engine/scene.h"
#include "game/board/rotating_pipes_water_camera_script.h"
#include "platform/headless/egl_context.h"
#include "render/palette.h"
#include "render/pipe_shapes.h"
#include "render/renderer.h"

namespace {

using engine::Color;
using engine::Vec2;

// 200 x 200 pixels showing 5 x 5 world units: 40 pixels per unit, so the 0.6-wide channel is
// 24 pixels across. The camera is off the origin so that every position also tests it.
constexpr int kSize = 200;
constexpr float kHalfView = 2.5f;  // world units from the picture centre to its edge
constexpr Vec2 kEye{0.4f, -0.3f};
const float kEyeDistance = kHalfView / std::tan(30.0f * 3.14159265f / 180.0f);  // 60 degree view

constexpr Color kPipe{0.90f, 0.70f, 0.50f, 1};  // a tan no other part of the picture has
constexpr Color kCover{0.95f, 0.25f, 0.20f, 1};

class RenderPictureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gl_ = aquaturn::HeadlessGl::Create(kSize, kSize, &why_);
    if (!gl_) return;
    renderer_ = std::make_unique<render::Renderer>();
    if (!renderer_->Init(&why_)) renderer_.reset();
  }
  void TearDown() override { engine::Graphics::SetDevice(nullptr); }
  static void TearDownTestSuite() {
    renderer_.reset();  // its buffers belong to the context
    gl_.reset();
  }
  void SetUp() override {
    if (!renderer_) GTEST_SKIP() << "no off-screen OpenGL ES on this machine: " << why_;
    engine::Graphics::SetDevice(renderer_.get());  // as a front end hands it to its game
    camera_ = scene_.root().CreateChild("Main Camera");
    camera_->transform().position = {kEye.x, kEye.y, -kEyeDistance};
    camera_->AddComponent<engine::Camera>()->field_of_view = 60;
  }

  // The water camera under the main camera, as the game scene has it, with its texture made
  // for the picture's size.
  void AddWaterCamera() {
    engine::GameObject* water = camera_->CreateChild("Water Camera");
    water->AddComponent<engine::Camera>()->field_of_view = 60;
    auto* script = water->AddComponent<aquaturn::RotatingPipesWaterCameraScript>();
    script->cutOutMaterial.shader = "Water/CutOut";
    engine::Device::SetScreenSize(kSize, kSize);
    script->Awake();
    script->Start();
    script->CheckScreenSize();
    ASSERT_TRUE(script->enabled) << "the renderer runs the cut-out pass";
    ASSERT_NE(script->_main_texture, nullptr);
  }

  engine::RenderList& List() { return scene_.render_list(); }

  void AddMesh(const char* mesh, Vec2 at, float degrees, Color color, int order) {
    engine::MeshDraw m;
    m.mesh = engine::FindMesh(mesh);
    m.position = at;
    m.rotation = degrees * 3.14159265f / 180.0f;
    m.color = color;
    m.order = order;
    List().meshes.push_back(m);
  }

  void AddWater(int kind, Vec2 at, float radius = 0.2f) {
    List().water.push_back({at, radius, static_cast<std::uint8_t>(kind)});
  }

  void Draw() {
    gl_->BindTarget();
    renderer_->Draw(scene_, kSize, kSize);
    pixels_ = gl_->ReadPixels();
  }

  // The colour of the pixel at a world point of the board plane.
  Color At(Vec2 world) const {
    int col = static_cast<int>(
        std::floor((world.x - kEye.x) / kHalfView * (kSize / 2.0f) + kSize / 2.0f));
    int row = static_cast<int>(
        std::floor(kSize / 2.0f - (world.y - kEye.y) / kHalfView * (kSize / 2.0f)));
    EXPECT_TRUE(col >= 0 && col < kSize && row >= 0 && row < kSize) << world.x << "," << world.y;
    if (col < 0 || col >= kSize || row < 0 || row >= kSize) return {};
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(row) * kSize + col) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }

  static inline std::unique_ptr<aquaturn::HeadlessGl> gl_;
  static inline std::unique_ptr<render::Renderer> renderer_;
  static inline std::string why_;
  engine::Scene scene_;
  engine::GameObject* camera_ = nullptr;
  std::vector<std::uint8_t> pixels_;
};

float Luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

::testing::AssertionResult Near(Color actual, Color expected, float tolerance) {
  float d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                      std::abs(actual.b - expected.b)});
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "colour (" << actual.r << ", " << actual.g << ", " << actual.b << ") is not ("
         << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// Which water kind's colour a pixel is nearest, by hue direction; -1 when it is not water.
int KindOf(Color c) {
  int best = -1;
  float best_d = 0.35f;
  for (int k = 1; k < 4; ++k) {
    const Color w = render::WaterColor(k);
    const float d = std::max({std::abs(c.r - w.r), std::abs(c.g - w.g), std::abs(c.b - w.b)});
    if (d < best_d) best = k, best_d = d;
  }
  return best;
}

constexpr float kExact = 2.5f / 255.0f;  // flat colours come back within rounding

TEST_F(RenderPictureTest, StraightShowsItsChannelBetweenDarkWallsOnThePanel) {
  AddMesh("pipe3", {0, 0}, 0, kPipe, 0);
  Draw();
  EXPECT_TRUE(Near(At({0.9f, 0}), kPipe, kExact)) << "channel centre";
  EXPECT_TRUE(Near(At({-0.9f, -0.2f}), kPipe, kExact)) << "inside the channel, off centre";
  Color wall = At({0.9f, 0.35f});
  EXPECT_LT(Luminance(wall), 0.7f * Luminance(kPipe))
      << "the wall just outside the channel is darker";
  EXPECT_FALSE(Near(wall, render::kBoardPanel, 0.05f)) << "the wall is drawn";
  EXPECT_TRUE(Near(At({0.9f, 0.8f}), render::kBoardPanel, kExact))
      << "beside the pipe, within its cell";
  EXPECT_TRUE(Near(At({0, 2.0f}), render::kBackground, kExact)) << "off the board";
}

// A negative rotation turns clockwise: the bend that joins left and top at 0 joins top and right
// at -90, and bottom and left at +90.
TEST_F(RenderPictureTest, RotationTurnsThePieceCounterClockwise) {
  const Vec2 left{-1.15f, 0}, top{0, 1.15f}, right{1.15f, 0}, bottom{0, -1.15f};
  struct Case {
    const char* mesh;
    float rotation;
    std::vector<Vec2> channel;
    std::vector<Vec2> panel;
  };
  const Case cases[] = {
      {"pipe3", 0, {left, right}, {top, bottom}},  {"pipe3", -90, {top, bottom}, {left, right}},
      {"pipe2", 0, {left, top}, {right, bottom}},  {"pipe2", -90, {top, right}, {left, bottom}},
      {"pipe2", 90, {bottom, left}, {top, right}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mesh) + " at " + std::to_string(c.rotation));
    List().Clear();
    AddMesh(c.mesh, {0, 0}, c.rotation, kPipe, 0);
    Draw();
    for (Vec2 p : c.channel)
      EXPECT_TRUE(Near(At(p), kPipe, kExact)) << "channel at " << p.x << "," << p.y;
    for (Vec2 p : c.panel)
      EXPECT_TRUE(Near(At(p), render::kBoardPanel, kExact))
          << "no channel at " << p.x << "," << p.y;
  }
}

// The water is listed after the cover, so only the drawing order puts it under; the cover
// goes over it with its alpha as one even sheet.
TEST_F(RenderPictureTest, WaterShowsInTheChannelAndTheCoverFadesOverIt) {
  const Vec2 drop{0.7f, 0};
  for (bool pass : {false, true}) {
    SCOPED_TRACE(pass ? "through the cut-out pass" : "as plain discs");
    if (pass) AddWaterCamera();
    for (float alpha : {0.0f, 1.0f, 0.5f}) {
      SCOPED_TRACE(alpha);
      List().Clear();
      AddMesh("pipe3", {0, 0}, 0, kPipe, 0);
      AddMesh("pipe3_front", {0, 0}, 0, {kCover.r, kCover.g, kCover.b, alpha}, 2);
      AddWater(1, drop);
      Draw();
      const Color water = render::WaterColor(1);
      if (alpha == 0) {
        EXPECT_EQ(KindOf(At(drop)), 1) << "the water shows in its kind's colour";
        EXPECT_TRUE(Near(At({-0.7f, 0}), kPipe, kExact))
            << "the clear cover leaves the channel as it is";
      } else if (alpha == 1) {
        EXPECT_TRUE(Near(At(drop), kCover, kExact)) << "an opaque cover hides the water";
      } else {
        Color half_on_pipe{(kCover.r + kPipe.r) / 2, (kCover.g + kPipe.g) / 2,
                           (kCover.b + kPipe.b) / 2, 1};
        EXPECT_TRUE(Near(At({-0.7f, 0}), half_on_pipe, 3.0f / 255.0f))
            << "half the cover over the channel";
        Color half{(kCover.r + water.r) / 2, (kCover.g + water.g) / 2, (kCover.b + water.b) / 2, 1};
        EXPECT_TRUE(Near(At(drop), half, 0.12f)) << "half the cover over the water";
      }
    }
  }
}

TEST_F(RenderPictureTest, PlainDiscsHaveTheParticlesRadiusAndKindColour) {
  struct Case {
    int kind;
    float radius;  // world units
  };
  const Case cases[] = {{1, 0.2f}, {2, 0.2f}, {3, 0.4f}, {0, 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const Vec2 centre{-0.8f, 0.6f};
    List().Clear();
    AddWater(c.kind, centre, c.radius);
    Draw();
    EXPECT_TRUE(Near(At(centre), render::WaterColor(c.kind), 0.12f)) << "centre";
    EXPECT_FALSE(Near(At(centre + Vec2{0, -0.75f * c.radius}), render::kBackground, 0.1f))
        << "inside the edge";
    EXPECT_TRUE(Near(At(centre + Vec2{1.3f * c.radius, 0}), render::kBackground, kExact))
        << "past the edge";
  }
}

// Two particles 0.45 apart leave a gap as discs; through the cut-out pass the water between
// them is one body. Its rim is lighter than its middle, and where two kinds meet the colour
// lies between theirs. The water shows only over the insides of the channels.
TEST_F(RenderPictureTest, TheCutOutPassJoinsParticlesIntoOneBodyWithALighterRim) {
  const Vec2 a{-0.225f, 0}, b{0.225f, 0}, middle{0, 0};
  const Color bowl = render::FindMeshShape(engine::MeshId::kPipe1)->layers[2].tint;
  auto pool = [&] { AddMesh("pipe1", {0, 0}, 0, kPipe, 0); };
  pool();
  AddWater(1, a);
  AddWater(1, b);
  Draw();
  EXPECT_TRUE(Near(At(middle), {kPipe.r * bowl.r, kPipe.g * bowl.g, kPipe.b * bowl.b, 1}, 0.1f))
      << "discs leave the gap";

  AddWaterCamera();
  Draw();
  EXPECT_EQ(KindOf(At(middle)), 1) << "one body of water";
  EXPECT_EQ(KindOf(At(a)), 1);
  EXPECT_EQ(KindOf(At({0, 0.6f})), -1) << "nothing far off the water";

  // A small pool in the bowl: its rim, a few pixels inside the edge, is lighter than its middle.
  List().Clear();
  pool();
  for (int i = -2; i <= 2; ++i) {
    for (int j = -1; j <= 1; ++j) AddWater(1, {0.2f * i, 0.2f * j});
  }
  Draw();
  float edge_y = 0;
  for (float y = 0; y < 0.9f; y += 0.0125f) {
    if (KindOf(At({0, y})) != 1) break;
    edge_y = y;
  }
  ASSERT_GT(edge_y, 0.2f) << "the pool reaches past its outer particles' centres";
  EXPECT_LT(edge_y, 0.2f + 0.25f) << "and hardly past their radius";
  EXPECT_GT(Luminance(At({0, edge_y - 0.07f})), Luminance(At({0, 0})) + 0.04f) << "a lighter rim";

  // Two kinds along a straight: blue on the left, amber on the right, a blend between.
  List().Clear();
  AddMesh("pipe3", {0, 0}, 0, kPipe, 0);
  for (int i = 0; i < 6; ++i) {
    AddWater(1, {-0.9f + 0.15f * i, 0});
    AddWater(2, {0.15f + 0.15f * i, 0});
  }
  Draw();
  EXPECT_EQ(KindOf(At({-0.7f, 0})), 1);
  EXPECT_EQ(KindOf(At({0.7f, 0})), 2);
  const Color seam = At({0.0f, 0});
  const Color blue = render::WaterColor(1), amber = render::WaterColor(2);
  EXPECT_GT(seam.r, blue.r + 0.15f) << "redder than the blue";
  EXPECT_GT(seam.b, amber.b + 0.15f) << "bluer than the amber";
}

// Water pressed against a wall (particles whose edge touches it, as in a bend's outer side)
// never spreads over the wall band or the panel: the pass keeps to the channel's inside.
TEST_F(RenderPictureTest, TheCutOutPassKeepsTheWaterInsideTheChannel) {
  AddWaterCamera();
  AddMesh("pipe3", {0, 0}, 0, kPipe, 0);
  for (int i = 0; i < 12; ++i) {
    for (float y : {0.15f, 0.05f, -0.05f, -0.15f}) AddWater(2, {-1.1f + 0.2f * i, y});
  }
  Draw();
  EXPECT_EQ(KindOf(At({0.1f, 0.25f})), 2) << "up to the wall";
  for (float x : {-0.9f, -0.3f, 0.3f, 0.9f}) {
    for (float y : {0.33f, 0.38f, -0.33f, -0.38f, 0.5f}) {
      EXPECT_EQ(KindOf(At({x, y})), -1) << "water over the wall or panel at " << x << "," << y;
    }
  }
}

// The cut-out pass draws the channels' insides, and at a crossing's middle two of them lie
// over each other: the water there is shaded once, the same colour as the same water in the
// one channel of a straight (twice blended it would be nearer the water's own colour).
TEST_F(RenderPictureTest, TheCutOutPassShadesTheWaterOnceWhereChannelsOverlap) {
  AddWaterCamera();
  auto water_along = [&] {
    for (int i = 0; i < 12; ++i) {
      for (float y : {0.1f, 0.0f, -0.1f}) AddWater(1, {-1.1f + 0.2f * i, y});
    }
  };
  AddMesh("pipe3", {0, 0}, 0, kPipe, 0);
  water_along();
  Draw();
  const Color straight = At({0, 0});
  ASSERT_EQ(KindOf(straight), 1);
  List().Clear();
  AddMesh("pipe4", {0, 0}, 0, kPipe, 0);
  water_along();
  Draw();
  EXPECT_TRUE(Near(At({0, 0}), straight, kExact)) << "the crossing's middle";
  EXPECT_TRUE(Near(At({0.6f, 0}), straight, kExact)) << "one of its arms";
  // One cut-out pass over the channels, none over the whole screen.
  EXPECT_EQ(renderer_->counts().cut_out_passes, 1);
  EXPECT_EQ(renderer_->counts().full_screen_passes, 0);
}

TEST_F(RenderPictureTest, UnknownMeshesAndCoversOfAlphaZeroDrawNothing) {
  AddMesh("teapot", {0, 0}, 0, kPipe, 0);
  AddMesh("pipe3_front", {0, 0}, 0, {kCover.r, kCover.g, kCover.b, 0}, 2);
  Draw();
  for (Vec2 p : {Vec2{0, 0}, Vec2{0.9f, 0}, Vec2{0, 0.9f}, Vec2{0.9f, 0.35f}}) {
    EXPECT_TRUE(Near(At(p), render::kBackground, kExact)) << p.x << "," << p.y;
  }
}

}  // namespace
