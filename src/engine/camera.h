// A perspective camera looking along +z at the board plane, with screen-to-world conversion.
#pragma once

#include "engine/component.h"
#include "engine/vec.h"

namespace engine {

class Camera final : public ComponentBase<Camera> {
 public:
  float field_of_view = 60;  // vertical, degrees
  // Width over height; follows the screen unless a front end or test sets it.
  float aspect() const;
  void set_aspect(float aspect) { aspect_ = aspect; }

  // Screen point (pixels, origin bottom left; z = distance in front of the camera) to world.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // World point to screen pixels (z = distance in front of the camera).
  Vec3 WorldToScreenPoint(Vec3 world) const;

 private:
  float aspect_ = 0;  // 0: from the screen size
};

}  // namespace engine
