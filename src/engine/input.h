// Touch input as the game reads it: touches in screen pixels, origin at the bottom left.
#pragma once

#include <string>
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

// One input event: what every front end posts (a finger or the mouse went down, moved or was
// lifted; a control was called), and what a play's records hold.
struct InputEvent {
  enum class Kind { kDown, kMove, kUp, kCall };
  Kind kind = Kind::kDown;
  int finger = 0;        // touches: the finger, or Input::kMousePointer
  Vec2 position;         // down and move: screen pixels, (0, 0) bottom left
  std::string name;      // calls: the control ("OpenSettings", "ClickedRetry", ...)
  std::string argument;  // calls: "true", "false", a number or ""
  bool operator==(const InputEvent&) const = default;
};

// One game's fingers, kept in its context.
struct TouchLists {
  std::vector<Touch> touches;       // every finger down, oldest first
  std::vector<Touch> game_touches;  // those not on an interface control
  // Fingers posted down: whether a fixed step has read the touches since, and whether the
  // front end has lifted the finger meanwhile (its lift waits for that step).
  struct Pressed {
    int finger;
    bool seen;
    bool lifted;
  };
  std::vector<Pressed> pressed;
};

class Input {
 public:
  // The mouse is one pointer with this id on every front end (browser touch ids and the
  // desktop's fingers are small numbers; a play's records keep ids up to this one).
  static constexpr int kMousePointer = 1 << 30;

  // Front ends: every touch, mouse and control event goes in here, as it happens. The game
  // reads touches only in its fixed steps, so a finger lifted before any fixed step has read
  // it stays down until one has, and is lifted at the end of that frame: a quick tap is never
  // lost. A lift or move of a finger the engine was not told went down changes nothing; a
  // finger put down again while its lift waits starts a new touch at the end of the list.
  static void Post(const InputEvent& event);

  // The game's touches: those that did not start on an interface control.
  static int touchCount() { return static_cast<int>(lists_->game_touches.size()); }
  // Touch i (0 .. touchCount - 1); the newest finger has the highest index.
  static const Touch& GetTouch(int i) { return lists_->game_touches[static_cast<std::size_t>(i)]; }

  // Every finger down, controls' included, oldest first: what the pointer events read.
  static const std::vector<Touch>& allTouches() { return lists_->touches; }

  // Replays and tests: a finger goes down (appended last), moves, or is lifted, at once.
  static void TouchDown(int finger_id, Vec2 position);
  static void TouchMove(int finger_id, Vec2 position);
  static void TouchUp(int finger_id);
  static void Clear();

 private:
  friend class Engine;
  // The engine: a fixed step is reading the touches; a frame has ended.
  static void StepReads();
  static void FrameEnds();
  static void Refresh(TouchLists& lists);
  static inline PerGame<TouchLists> lists_;
};

}  // namespace engine
