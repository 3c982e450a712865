// Perspective conversions of the camera (no rotation: it always faces the board).
#include "engine/camera.h"

#include <cmath>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/trig.h"

namespace engine {

float Camera::aspect() const {
  if (aspect_ > 0) return aspect_;
  const DeviceInfo& d = Device::info();
  return d.screen_height > 0 ? static_cast<float>(d.screen_width) / d.screen_height : 1.0f;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const DeviceInfo& d = Device::info();
  float half_h = Tan(field_of_view * 0.5f * 3.14159265358979f / 180.0f) * screen.z;
  float half_w = half_h * aspect();
  float nx = screen.x / static_cast<float>(d.screen_width) * 2.0f - 1.0f;
  float ny = screen.y / static_cast<float>(d.screen_height) * 2.0f - 1.0f;
  Vec3 eye = game_object()->WorldPosition();
  return {eye.x + nx * half_w, eye.y + ny * half_h, eye.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const DeviceInfo& d = Device::info();
  Vec3 eye = game_object()->WorldPosition();
  float depth = world.z - eye.z;
  float half_h = Tan(field_of_view * 0.5f * 3.14159265358979f / 180.0f) * depth;
  float half_w = half_h * aspect();
  float nx = (world.x - eye.x) / half_w, ny = (world.y - eye.y) / half_h;
  return {(nx + 1.0f) * 0.5f * static_cast<float>(d.screen_width),
          (ny + 1.0f) * 0.5f * static_cast<float>(d.screen_height), depth};
}

void Camera::Render(const std::function<void(RenderTexture* target)>& draw) {
  GameObject* object = game_object();
  if (object) {
    for (std::size_t i = 0; i < object->components().size(); ++i)
      object->components()[i]->OnPreRender();
  }
  draw(targetTexture);
  if (object) {
    for (std::size_t i = 0; i < object->components().size(); ++i)
      object->components()[i]->OnPostRender();
  }
}

}  // namespace engine
