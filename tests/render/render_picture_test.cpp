// Pictures of small hand-built scenes, drawn off screen and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/render_components.h"
#include "engine/scene.h"
#include "platform/headless/egl_context.h"
#include "render/palette.h"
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
  static void TearDownTestSuite() {
    renderer_.reset();  // its buffers belong to the context
    gl_.reset();
  }
  void SetUp() override {
    if (!renderer_) GTEST_SKIP() << "no off-screen OpenGL ES on this machine: " << why_;
    engine::GameObject* camera = scene_.root().CreateChild("Main Camera");
    camera->transform().position = {kEye.x, kEye.y, -kEyeDistance};
    camera->AddComponent<engine::Camera>()->field_of_view = 60;
  }

  engine::GameObject* AddMesh(const std::string& mesh, Vec2 at, float rotation, Color color, int order,
                              engine::GameObject* parent = nullptr) {
    engine::GameObject* o = (parent ? parent : &scene_.root())->CreateChild(mesh);
    o->transform().position = {at.x, at.y, 0};
    o->transform().rotation = rotation;
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    r->material_color = color;
    r->order = order;
    return o;
  }

  // A water particle the way the board sizes it: scale = radius / 0.2 x 0.35.
  engine::GameObject* AddParticle(const std::string& sprite, Vec2 at, float radius) {
    engine::GameObject* o = scene_.root().CreateChild("Ball");
    o->transform().position = {at.x, at.y, 0.0001f};
    float scale = radius / 0.2f * 0.35f;
    o->transform().scale = {scale, scale, scale};
    o->AddComponent<engine::SpriteRenderer>()->sprite = sprite;
    return o;
  }

  void Draw() {
    gl_->BindTarget();
    renderer_->Draw(scene_, kSize, kSize);
    pixels_ = gl_->ReadPixels();
  }

  // The colour of the pixel at a world point of the board plane.
  Color At(Vec2 world) const {
    int col = static_cast<int>(std::floor((world.x - kEye.x) / kHalfView * (kSize / 2.0f) + kSize / 2.0f));
    int row = static_cast<int>(std::floor(kSize / 2.0f - (world.y - kEye.y) / kHalfView * (kSize / 2.0f)));
    EXPECT_TRUE(col >= 0 && col < kSize && row >= 0 && row < kSize) << world.x << "," << world.y;
    if (col < 0 || col >= kSize || row < 0 || row >= kSize) return {};
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(row) * kSize + col) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }

  static inline std::unique_ptr<aquaturn::HeadlessGl> gl_;
  static inline std::unique_ptr<render::Renderer> renderer_;
  static inline std::string why_;
  engine::Scene scene_;
  std::vector<std::uint8_t> pixels_;
};

float Luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

::testing::AssertionResult Near(Color actual, Color expected, float tolerance) {
  float d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g), std::abs(actual.b - expected.b)});
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "colour (" << actual.r << ", " << actual.g << ", " << actual.b
                                       << ") is not (" << expected.r << ", " << expected.g << ", "
                                       << expected.b << ")";
}

constexpr float kExact = 2.5f / 255.0f;  // flat colours come back within rounding

TEST_F(RenderPictureTest, StraightShowsItsChannelBetweenDarkWallsOnThePanel) {
  AddMesh("pipe3", {0, 0}, 0, kPipe, 0);
  Draw();
  EXPECT_TRUE(Near(At({0.9f, 0}), kPipe, kExact)) << "channel centre";
  EXPECT_TRUE(Near(At({-0.9f, -0.2f}), kPipe, kExact)) << "inside the channel, off centre";
  Color wall = At({0.9f, 0.35f});
  EXPECT_LT(Luminance(wall), 0.7f * Luminance(kPipe)) << "the wall just outside the channel is darker";
  EXPECT_FALSE(Near(wall, render::kBoardPanel, 0.05f)) << "the wall is drawn";
  EXPECT_TRUE(Near(At({0.9f, 0.8f}), render::kBoardPanel, kExact)) << "beside the pipe, within its cell";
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
      {"pipe3", 0, {left, right}, {top, bottom}},
      {"pipe3", -90, {top, bottom}, {left, right}},
      {"pipe2", 0, {left, top}, {right, bottom}},
      {"pipe2", -90, {top, right}, {left, bottom}},
      {"pipe2", 90, {bottom, left}, {top, right}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mesh) + " at " + std::to_string(c.rotation));
    engine::GameObject* piece = AddMesh(c.mesh, {0, 0}, c.rotation, kPipe, 0);
    Draw();
    for (Vec2 p : c.channel) EXPECT_TRUE(Near(At(p), kPipe, kExact)) << "channel at " << p.x << "," << p.y;
    for (Vec2 p : c.panel) EXPECT_TRUE(Near(At(p), render::kBoardPanel, kExact)) << "no channel at " << p.x << "," << p.y;
    piece->SetActive(false);
  }
}

// The particle is made before the pipe, so only the drawing order puts it over the body; the
// cover goes over both with its alpha as one even sheet.
TEST_F(RenderPictureTest, ParticleShowsInTheChannelAndTheCoverFadesOverIt) {
  const Vec2 drop{0.7f, 0};
  AddParticle("ball_kind1", drop, 0.2f);
  engine::GameObject* body = AddMesh("pipe3", {0, 0}, 0, kPipe, 0);
  auto* cover = AddMesh("pipe3_front", {0, 0}, 0, kCover, 2, body)->GetComponent<engine::MeshRenderer>();
  auto set_alpha = [cover](float alpha) {
    engine::PropertyBlock block;
    block.SetColor(engine::PropertyToId("_Color"), {kCover.r, kCover.g, kCover.b, alpha});
    cover->SetPropertyBlock(block);
  };

  set_alpha(0);
  Draw();
  const Color water = At(drop);
  EXPECT_TRUE(Near(water, render::FindSpriteLook("ball_kind1")->fill, 0.12f)) << "the particle shows";
  EXPECT_TRUE(Near(At({-0.7f, 0}), kPipe, kExact)) << "the clear cover leaves the channel as it is";

  set_alpha(1);
  Draw();
  EXPECT_TRUE(Near(At(drop), kCover, kExact)) << "an opaque cover hides the particle";

  set_alpha(0.5f);
  Draw();
  Color half{(kCover.r + water.r) / 2, (kCover.g + water.g) / 2, (kCover.b + water.b) / 2, 1};
  EXPECT_TRUE(Near(At(drop), half, 3.0f / 255.0f)) << "half the cover over the particle";
  Color half_on_pipe{(kCover.r + kPipe.r) / 2, (kCover.g + kPipe.g) / 2, (kCover.b + kPipe.b) / 2, 1};
  EXPECT_TRUE(Near(At({-0.7f, 0}), half_on_pipe, 3.0f / 255.0f)) << "half the cover over the channel";
}

TEST_F(RenderPictureTest, ParticlesAreDiscsOfTheirRadiusAndKindColour) {
  struct Case {
    const char* sprite;
    float radius;  // world units
  };
  const Case cases[] = {{"ball_kind1", 0.2f}, {"ball_kind2", 0.2f}, {"ball_kind3", 0.4f}, {"ball_plain", 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    const Vec2 centre{-0.8f, 0.6f};
    engine::GameObject* drop = AddParticle(c.sprite, centre, c.radius);
    Draw();
    const Color fill = render::FindSpriteLook(c.sprite)->fill;
    EXPECT_TRUE(Near(At(centre), fill, 0.12f)) << "centre";
    EXPECT_FALSE(Near(At(centre + Vec2{0, -0.75f * c.radius}), render::kBackground, 0.1f)) << "inside the edge";
    EXPECT_TRUE(Near(At(centre + Vec2{1.3f * c.radius, 0}), render::kBackground, kExact)) << "past the edge";
    drop->SetActive(false);
  }
}

TEST_F(RenderPictureTest, LeavesOutInactiveObjectsDisabledRenderersAndUnknownMeshes) {
  engine::GameObject* hidden_level = scene_.root().CreateChild("Level2");
  hidden_level->SetActive(false);
  AddMesh("pipe3", {0, 0}, 0, kPipe, 0, hidden_level);
  AddMesh("pipe8", {0, 0}, 0, kPipe, 0)->GetComponent<engine::MeshRenderer>()->enabled = false;
  AddMesh("teapot", {0, 0}, 0, kPipe, 0);
  AddParticle("ball_kind1", {0, 0}, 0.2f)->GetComponent<engine::SpriteRenderer>()->enabled = false;
  Draw();
  for (Vec2 p : {Vec2{0, 0}, Vec2{0.9f, 0}, Vec2{0, 0.9f}, Vec2{0.9f, 0.35f}}) {
    EXPECT_TRUE(Near(At(p), render::kBackground, kExact)) << p.x << "," << p.y;
  }
}

}  // namespace
