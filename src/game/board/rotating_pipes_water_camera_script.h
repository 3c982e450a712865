// The water camera's behaviour: keeps its off-screen texture at the screen's size and routes
// the camera's picture of the particles through the cut-out pass onto the screen.
#pragma once

#include <memory>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/graphics.h"

namespace aquaturn {

class RotatingPipesWaterCameraScript final
    : public engine::ComponentBase<RotatingPipesWaterCameraScript> {
 public:
  static constexpr float SCREEN_CHECK_INTERVAL = 0.5f;  // seconds of game time between rebuilds
  static constexpr int DEPTH_BITS = 16;

  int _screen_width = 0;  // pixels the texture was made for; 0 before the first one
  int _screen_height = 0;
  engine::Material cutOutMaterial;  // set in the scene
  float _last_screen_change = 0;    // game time of the last rebuild, seconds; 0 before it
  std::unique_ptr<engine::RenderTexture> _main_texture;  // owned here
  // Cleared at scene start when the device cannot run the cut-out shader: the camera then
  // renders as a plain camera and nothing below runs.
  bool enabled = true;

  RotatingPipesWaterCameraScript() = default;
  // A copy of the camera object starts without a texture of its own.
  RotatingPipesWaterCameraScript(const RotatingPipesWaterCameraScript& other);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnPreRender() override;
  void OnPostRender() override;

  void CheckScreenSize();

 private:
  engine::Camera* Camera() const;
};

}  // namespace aquaturn
