// Facts about the device, and the few requests the game makes of it (open a web page).
#pragma once

#include <functional>
#include <string>

#include "engine/context.h"
#include "engine/vec.h"

namespace engine {

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

struct DeviceInfo {
  int memory_mb = 4096;
  std::string model = "headless";
  std::string unique_id = "headless-device";
  int graphics_device_id = 0;
  std::string language = "English";
  int screen_width = 1080;
  int screen_height = 1920;
  Rect safe_area{0, 0, 1080, 1920};
  // The player's asks of the system: less motion (fewer confetti, nothing that pulses or
  // slides) and a light theme (a light backdrop and panel). The browser reads both from its
  // media queries; elsewhere they stay off.
  bool reduced_motion = false;
  bool light_theme = false;
};

class Device {
 public:
  static const DeviceInfo& info() { return info_; }
  static void SetInfo(DeviceInfo info) { info_.get() = std::move(info); }
  static void SetScreenSize(int width, int height);

  // Opens a web page in the system browser through the front end's handler.
  static void OpenURL(const std::string& url);
  static void SetUrlHandler(std::function<void(const std::string&)> handler) {
    url_handler_.get() = std::move(handler);
  }

 private:
  static inline PerGame<DeviceInfo> info_;
  static inline PerGame<std::function<void(const std::string&)>> url_handler_;
};

}  // namespace engine
