// The water camera: texture matched to the screen at most twice a second, then the cut-out pass.
#include "game/board/rotating_pipes_water_camera_script.h"

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/time.h"

namespace aquaturn {

RotatingPipesWaterCameraScript::RotatingPipesWaterCameraScript(
    const RotatingPipesWaterCameraScript& other)
    : engine::ComponentBase<RotatingPipesWaterCameraScript>(other),
      cutOutMaterial(other.cutOutMaterial),
      enabled(other.enabled) {}

engine::Camera* RotatingPipesWaterCameraScript::Camera() const {
  return game_object() ? game_object()->GetComponent<engine::Camera>() : nullptr;
}

void RotatingPipesWaterCameraScript::Awake() {
  if (engine::Camera* camera = Camera())
    camera->depthTextureMode = engine::Camera::DepthTextureMode::kDepth;
}

void RotatingPipesWaterCameraScript::OnEnable() {
  if (enabled) CheckScreenSize();
}

void RotatingPipesWaterCameraScript::Start() {
  if (engine::Graphics::SupportsShader(cutOutMaterial.shader)) return;
  enabled = false;
  // The engine enables a behaviour before the scene starts, so the check on enabling may
  // already have made a texture: a switched-off camera holds none.
  if (_main_texture) _main_texture->Release();
  _main_texture.reset();
}

void RotatingPipesWaterCameraScript::Update() {
  if (enabled) CheckScreenSize();
}

void RotatingPipesWaterCameraScript::CheckScreenSize() {
  const float now = engine::Time::time();
  if (_last_screen_change != 0 && now - _last_screen_change < SCREEN_CHECK_INTERVAL) return;
  const engine::DeviceInfo& screen = engine::Device::info();
  if (screen.screen_width == 0 || screen.screen_height == 0) return;
  if (screen.screen_width == _screen_width && screen.screen_height == _screen_height) return;
  _last_screen_change = now;
  _screen_width = screen.screen_width;
  _screen_height = screen.screen_height;
  if (_main_texture) _main_texture->Release();
  _main_texture =
      std::make_unique<engine::RenderTexture>(_screen_width, _screen_height, DEPTH_BITS);
}

void RotatingPipesWaterCameraScript::OnPreRender() {
  if (!enabled) return;
  if (engine::Camera* camera = Camera()) camera->targetTexture = _main_texture.get();
}

void RotatingPipesWaterCameraScript::OnPostRender() {
  if (!enabled) return;
  if (engine::Camera* camera = Camera()) camera->targetTexture = nullptr;
  if (_main_texture) engine::Graphics::Blit(*_main_texture, cutOutMaterial);
}

}  // namespace aquaturn
