// Device facts and the web page request.
#include "engine/device.h"

#include "engine/log.h"

namespace engine {

DeviceInfo Device::info_;
std::function<void(const std::string&)> Device::url_handler_;

void Device::SetScreenSize(int width, int height) {
  info_.screen_width = width;
  info_.screen_height = height;
  info_.safe_area = {0, 0, static_cast<float>(width), static_cast<float>(height)};
}

void Device::OpenURL(const std::string& url) {
  if (url_handler_) {
    url_handler_(url);
  } else {
    Log::Warning("No browser to open " + url);
  }
}

}  // namespace engine
