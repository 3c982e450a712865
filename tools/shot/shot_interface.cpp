// Reading the font atlas for pictures, and laying the interface out for the picture's screen.
#include "shot/shot_interface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/numbers.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/pointer_events.h"
#include "game/interface_scene.h"
#include "platform/common/data_folder.h"

#ifndef AQUATURN_FONT_DIR
#define AQUATURN_FONT_DIR "build/release/font"
#endif

namespace aquaturn::tools {

std::string ParseScale(const char* text, float* out) {
  double v = 0;
  if (!ParseDecimal(text, 0.5, 4, &v)) {
    return std::string("--scale ") + text + ": not a device pixel ratio (0.5 .. 4)";
  }
  *out = static_cast<float>(v);
  return "";
}

std::string DefaultFontAtlas() { return std::string(AQUATURN_FONT_DIR) + "/font.atlas"; }

bool ShotInterface::Init(const std::string& font_path, std::string* error) {
  std::string bytes, why;
  if (!platform::ReadWholeFile(font_path, platform::DataFolder::kMaxFileBytes, "a font atlas",
                               &bytes, &why)) {
    *error = font_path + ": cannot read the font atlas: " + why +
             " (the build makes it: aquaturn font --out DIR)";
    return false;
  }
  if (!renderer_.Init(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error)) {
    *error = font_path + ": " + *error;
    return false;
  }
  return true;
}

std::string ShotInterface::AddPress(const std::string& value, bool lift) {
  const std::size_t colon = value.find(':');
  char* end = nullptr;
  const std::string time = value.substr(0, colon);
  const double t = std::strtod(time.c_str(), &end);
  if (colon == std::string::npos || time.empty() || *end || !std::isfinite(t) || t < 0 ||
      colon + 1 >= value.size()) {
    return std::string(lift ? "--click " : "--press ") + value +
           ": not T:PATH (game time in seconds, then a control such as LowerUI/RetryButton)";
  }
  holds_.push_back({t, value.substr(colon + 1), lift});
  return "";
}

bool ShotInterface::Press(engine::Scene& scene, double now, std::string* error) {
  for (std::size_t i = 0; i < holds_.size(); ++i) {
    Hold& h = holds_[i];
    const int finger = 1000 + static_cast<int>(i);  // fingers the run's scripted touches do not use
    if (h.done && h.lift && !h.lifted && now >= h.time + kClickSeconds - 1e-4) {
      h.lifted = true;
      engine::Input::TouchUp(finger);
    }
    if (h.done || now < h.time - 1e-4) continue;
    h.done = true;
    engine::GameObject* o = scene.Find("Canvas/" + h.path);
    auto* rect = o ? o->GetComponent<engine::UiRect>() : nullptr;
    if (!rect) {
      *error = std::string(h.lift ? "--click" : "--press") + ": no interface control at Canvas/" +
               h.path;
      return false;
    }
    const engine::Rect& r = rect->rect;
    engine::Input::TouchDown(finger, {r.x + r.width * 0.5f, r.y + r.height * 0.5f});
  }
  return true;
}

std::string ShotInterface::SetInsets(const std::string& value) {
  char* end = nullptr;
  const double top = std::strtod(value.c_str(), &end);
  const double bottom = *end == ',' ? std::strtod(end + 1, &end) : -1;
  if (value.empty() || *end || !(top >= 0 && top <= 400) || !(bottom >= 0 && bottom <= 400)) {
    return "--insets " + value + ": not TOP,BOTTOM in points (0 .. 400 each)";
  }
  inset_top_ = static_cast<float>(top);
  inset_bottom_ = static_cast<float>(bottom);
  return "";
}

void ShotInterface::LayOut(engine::Scene& scene) {
  engine::DeviceInfo device = engine::Device::info();
  const float height = static_cast<float>(device.screen_height);
  device.safe_area = {0, std::min(inset_bottom_, height), static_cast<float>(device.screen_width),
                      std::max(height - inset_top_ - inset_bottom_, 1.0f)};
  engine::Device::SetInfo(device);
  if (engine::GameObject* canvas = scene.Find("Canvas")) {
    if (auto* layout = canvas->GetComponent<InterfaceLayout>()) layout->LayOut();
  }
}

}  // namespace aquaturn::tools
