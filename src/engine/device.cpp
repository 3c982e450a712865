// Device facts and the web page request.
#include "engine/device.h"

#include "engine/log.h"

namespace engine {

void Device::SetScreenSize(int width, int height) {
  DeviceInfo& info = info_;
  info.screen_width = width;
  info.screen_height = height;
  info.safe_area = {0, 0, static_cast<float>(width), static_cast<float>(height)};
}

void Device::OpenURL(const std::string& url) {
  const auto& handler = url_handler_.get();
  if (handler) {
    handler(url);
  } else {
    Log::Warning("No browser to open " + url);
  }
}

}  // namespace engine
