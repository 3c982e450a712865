// How an interface control looks: a rounded shape, an optional vector icon, colours.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/vec.h"

namespace engine {

// Drawn in the rectangle of the object's UiRect, after the world, in the order of the scene
// (a child over its parent). A "Pressed" animation state on the object's Animator draws it
// slightly smaller and darker.
class UiImage final : public ComponentBase<UiImage> {
 public:
  enum class Shape { None, RoundedRect, Circle };
  Shape shape = Shape::RoundedRect;
  Color color;
  // Corner radius as a share of half the shorter side: 0 square corners, 1 a full pill.
  float roundness = 0.35f;
  // A soft shadow under the shape, as a share of the shorter side (0: none).
  float shadow = 0;
  // Vector icon drawn centred in the rectangle: "gear", "sound_on", "sound_off",
  // "vibration_on", "vibration_off", "retry", "ad", "bulb", "bolts", "focus", "hand", "star",
  // "arrow_left", "arrow_right", "map", "undo", "loading", "close", "ring", "switch_on",
  // "switch_off"; "" for none.
  std::string icon;
  Color icon_color{1, 1, 1, 1};
  float icon_size = 0.6f;  // share of the shorter side
};

}  // namespace engine
