// Touch input as the game reads it: touches in screen pixels, origin at the bottom left.
#pragma once

#include <vector>

#include "engine/context.h"
#include "engine/vec.h"

namespace engine {

struct Touch {
  int finger_id = 0;
  Vec2 position;  // screen pixels, (0, 0) bottom left
  // The finger went down on an interface control: the controls get it through the pointer
  // events and the game's own touch list leaves it out, so a button press never turns a pipe.
  bool on_interface = false;
};

// One game's fingers, kept in its context.
struct TouchLists {
  std::vector<Touch> touches;       // every finger down, oldest first
  std::vector<Touch> game_touches;  // those not on an interface control
};

class Input {
 public:
  // The game's touches: those that did not start on an interface control.
  static int touchCount() { return static_cast<int>(lists_->game_touches.size()); }
  // Touch i (0 .. touchCount - 1); the newest finger has the highest index.
  static const Touch& GetTouch(int i) { return lists_->game_touches[static_cast<std::size_t>(i)]; }

  // Every finger down, controls' included, oldest first: what the pointer events read.
  static const std::vector<Touch>& allTouches() { return lists_->touches; }

  // Front ends: a finger goes down (appended last), moves, or is lifted. A mouse is one finger.
  static void TouchDown(int finger_id, Vec2 position);
  static void TouchMove(int finger_id, Vec2 position);
  static void TouchUp(int finger_id);
  static void Clear();

 private:
  static void Refresh(TouchLists& lists);
  static inline PerGame<TouchLists> lists_;
};

}  // namespace engine
