// The interface in `aquaturn shot`: its font, its layout for the picture, its drawing.
#pragma once

#include <string>
#include <vector>

#include "engine/scene.h"
#include "render/ui_renderer.h"

namespace aquaturn::tools {

// --scale's value: a device pixel ratio 0.5 .. 4; "" or the error.
std::string ParseScale(const char* text, float* out);

// The build's font atlas.
std::string DefaultFontAtlas();

class ShotInterface {
 public:
  // --press T:PATH: a finger goes down at game time T on the middle of the interface control
  // at Canvas/PATH and stays down (a held button shows pressed); with `lift` (--click) it comes
  // up again kClickSeconds later, a whole tap. "" or the error.
  std::string AddPress(const std::string& value, bool lift = false);
  static constexpr double kClickSeconds = 0.1;
  // Puts down (and lifts) the fingers whose time has come; false and the error for a missing
  // control.
  bool Press(engine::Scene& scene, double now, std::string* error);

  // Reads the atlas and starts the interface renderer in the current context.
  bool Init(const std::string& font_path, std::string* error);
  // --insets TOP,BOTTOM: the safe area leaves these many points at the top and the bottom
  // (a notch, a home bar). "" or the error.
  std::string SetInsets(const std::string& value);
  // Gives the screen (the picture in points) its safe area and lays the interface out for it.
  void LayOut(engine::Scene& scene);
  void Draw(engine::Scene& scene, int width, int height, float pixel_scale) {
    renderer_.Draw(scene, width, height, pixel_scale);
  }

 private:
  struct Hold {
    double time;
    std::string path;
    bool lift = false;
    bool done = false;
    bool lifted = false;
  };
  render::UiRenderer renderer_;
  std::vector<Hold> holds_;
  float inset_top_ = 0;  // points
  float inset_bottom_ = 0;
};

}  // namespace aquaturn::tools
