// The water camera driven through the engine: its texture follows the screen at most twice a
// second, and each rendering goes into the texture and then through the cut-out pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/fake_graphics_device.h"
#include "engine/graphics.h"
#include "engine/time.h"
#include "game/board/rotating_pipes_water_camera_script.h"

namespace aquaturn {
namespace {

using FakeDevice = testing::FakeGraphicsDevice;

// Frames of 1/16 s: the clock's sums are exact, so "0.5 s after" is not lost to rounding.
constexpr double kFrame = 1.0 / 16;

class WaterCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::Device::info();
    engine::Graphics::SetDevice(&device_);
    engine::GameObject* object = engine_.scene().root().CreateChild("Water Camera");
    camera_ = object->AddComponent<engine::Camera>();
    script_ = object->AddComponent<RotatingPipesWaterCameraScript>();
    script_->cutOutMaterial.shader = "Water/CutOut";
  }
  void TearDown() override {
    engine::Graphics::SetDevice(nullptr);
    engine::Device::SetScreenSize(saved_.screen_width, saved_.screen_height);
  }

  // Runs frames until the game clock reaches `time` seconds.
  void RunTo(double time) {
    while (engine::Time::time() < time - 1e-9) engine_.RunFrame(kFrame);
  }
  const engine::RenderTexture* Texture() const { return script_->_main_texture.get(); }

  FakeDevice device_;
  engine::DeviceInfo saved_;
  engine::Engine engine_;
  engine::Camera* camera_ = nullptr;
  RotatingPipesWaterCameraScript* script_ = nullptr;
};

TEST_F(WaterCameraTest, AsksForADepthTextureAndMakesTheTextureOnTheFirstFrameWithAScreen) {
  engine::Device::SetScreenSize(0, 0);
  engine_.Start();
  EXPECT_EQ(camera_->depthTextureMode, engine::Camera::DepthTextureMode::kDepth);
  RunTo(0.25);
  EXPECT_EQ(Texture(), nullptr) << "no screen yet";
  engine::Device::SetScreenSize(720, 1280);
  RunTo(0.3125);
  ASSERT_NE(Texture(), nullptr);
  EXPECT_EQ(Texture()->width(), 720);
  EXPECT_EQ(Texture()->height(), 1280);
  EXPECT_EQ(Texture()->depth_bits(), 16);
  EXPECT_FLOAT_EQ(script_->_last_screen_change, 0.3125f);
}

// The rebuild at 0.25 s holds the next one off until 0.75 s: a change at 0.5625 s (0.3125 s
// later) waits, and is taken on the first frame at 0.5 s after the rebuild, releasing the old
// texture. A zero size in between (a minimised window) keeps what is there.
TEST_F(WaterCameraTest, ASizeChangeSoonAfterARebuildIsTakenHalfASecondAfterIt) {
  engine::Device::SetScreenSize(0, 0);
  engine_.Start();
  RunTo(0.25 - kFrame);
  engine::Device::SetScreenSize(540, 960);
  RunTo(0.25);
  ASSERT_NE(Texture(), nullptr);
  const std::uint64_t first = Texture()->id();
  const int live = engine::RenderTexture::live_count();

  RunTo(0.5625);
  engine::Device::SetScreenSize(960, 540);
  for (double t : {0.625, 0.6875}) {
    RunTo(t);
    EXPECT_EQ(Texture()->id(), first) << "at " << t << " s, inside the half second";
  }
  RunTo(0.75);
  EXPECT_NE(Texture()->id(), first) << "rebuilt 0.5 s after the last rebuild";
  EXPECT_EQ(Texture()->width(), 960);
  EXPECT_EQ(Texture()->height(), 540);
  EXPECT_EQ(device_.released, std::vector<std::uint64_t>{first}) << "the old texture is released";
  EXPECT_EQ(engine::RenderTexture::live_count(), live) << "one texture at a time";

  const std::uint64_t second = Texture()->id();
  engine::Device::SetScreenSize(0, 540);
  RunTo(2.0);
  engine::Device::SetScreenSize(960, 0);
  RunTo(3.0);
  EXPECT_EQ(Texture()->id(), second) << "a zero size keeps the texture";
  EXPECT_FALSE(Texture()->released());
  engine::Device::SetScreenSize(960, 540);
  RunTo(4.0);
  EXPECT_EQ(Texture()->id(), second) << "the same size again needs no rebuild";
}

TEST_F(WaterCameraTest, RendersIntoTheTextureThenCutsItOutOntoTheScreen) {
  struct Case {
    const char* name;
    bool supported;
    int width;  // 0: no screen, so no texture
    bool into_texture;
  };
  const Case cases[] = {
      {"with a texture", true, 540, true},
      {"without a texture only the target is reset", true, 0, false},
      {"an unsupported shader switches the behaviour off", false, 540, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine engine;
    engine::Graphics::SetDevice(&device_);  // into this engine's game
    engine::GameObject* object = engine.scene().root().CreateChild("Water Camera");
    auto* camera = object->AddComponent<engine::Camera>();
    auto* script = object->AddComponent<RotatingPipesWaterCameraScript>();
    script->cutOutMaterial.shader = "Water/CutOut";
    device_.supports = c.supported;
    device_.blits.clear();
    engine::Device::SetScreenSize(c.width, 960);
    engine.Start();
    engine.RunFrame(kFrame);
    EXPECT_EQ(script->enabled, c.supported);
    EXPECT_EQ(script->_main_texture != nullptr, c.into_texture);

    engine::RenderTexture stale(4, 4, 0);
    camera->targetTexture = &stale;  // whatever was there before is replaced or reset
    engine::RenderTexture* drawn_into = &stale;
    camera->Render([&](engine::RenderTexture* target) { drawn_into = target; });
    EXPECT_EQ(camera->targetTexture, c.supported ? nullptr : &stale)
        << "back to the screen after rendering";
    if (c.into_texture) {
      EXPECT_EQ(drawn_into, script->_main_texture.get());
      EXPECT_EQ(device_.blits, std::vector<std::uint64_t>{script->_main_texture->id()});
      EXPECT_EQ(device_.blit_shaders, std::vector<std::string>{"Water/CutOut"});
    } else {
      EXPECT_EQ(drawn_into, c.supported ? nullptr : &stale)
          << "the camera renders where it was pointed";
      EXPECT_TRUE(device_.blits.empty()) << "no cut-out pass";
    }
    camera->targetTexture = nullptr;
  }
}

}  // namespace
}  // namespace aquaturn
