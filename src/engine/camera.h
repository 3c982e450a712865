// A perspective camera looking along +z at the board plane, with screen-to-world conversion.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/graphics.h"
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

  // Whether the camera also renders a depth texture (only depth is ever asked for).
  enum class DepthTextureMode { kNone, kDepth };
  DepthTextureMode depthTextureMode = DepthTextureMode::kNone;
  // Where the camera renders: nullptr for the screen.
  RenderTexture* targetTexture = nullptr;

  // One rendering of this camera: OnPreRender on the components of its object, `draw` with
  // the target chosen then (nullptr: the screen), then OnPostRender on them.
  void Render(const std::function<void(RenderTexture* target)>& draw);

 private:
  float aspect_ = 0;  // 0: from the screen size
};

}  // namespace engine
