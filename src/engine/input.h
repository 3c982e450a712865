// Touch input as the game reads it: touches in screen pixels, origin at the bottom left.
#pragma once

#include <vector>

#include "engine/vec.h"

namespace engine {

struct Touch {
  int finger_id = 0;
  Vec2 position;  // screen pixels, (0, 0) bottom left
};

class Input {
 public:
  static int touchCount() { return static_cast<int>(touches_.size()); }
  // Touch i (0 .. touchCount - 1); the newest finger has the highest index.
  static const Touch& GetTouch(int i) { return touches_[static_cast<std::size_t>(i)]; }

  // Front ends: a finger goes down (appended last), moves, or is lifted.
  static void TouchDown(int finger_id, Vec2 position);
  static void TouchMove(int finger_id, Vec2 position);
  static void TouchUp(int finger_id);
  static void Clear() { touches_.clear(); }

 private:
  static std::vector<Touch> touches_;
};

}  // namespace engine
