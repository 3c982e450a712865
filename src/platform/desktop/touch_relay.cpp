// Mouse and fingers to touches, with quick releases held back a step.
#include "platform/desktop/touch_relay.h"

#include <algorithm>

#include "engine/input.h"

namespace aquaturn::desktop {

// Keeps one record for each finger that is down or whose release is held back, and forwards
// presses, moves and releases to engine::Input. Up holds back a release that arrives at the same
// step count as its press, and AfterFrame sends it once the count has changed. Down, Up and
// AfterFrame must therefore be given the same counter.
TouchRelay::Finger* TouchRelay::Find(int finger) {
  for (Finger& f : fingers_) {
    if (f.id == finger) return &f;
  }
  return nullptr;
}

bool TouchRelay::down(int finger) const {
  return std::any_of(fingers_.begin(), fingers_.end(),
                     [finger](const Finger& f) { return f.id == finger; });
}

void TouchRelay::Down(int finger, engine::Vec2 screen, long long fixed_steps) {
  if (Finger* f = Find(finger)) {
    // Pressed again before a held-back release went out: that tap is complete, start anew.
    engine::Input::TouchUp(finger);
    fingers_.erase(fingers_.begin() + (f - fingers_.data()));
  }
  fingers_.push_back({finger, fixed_steps, false});
  engine::Input::TouchDown(finger, screen);
}

void TouchRelay::Move(int finger, engine::Vec2 screen) {
  if (Find(finger)) engine::Input::TouchMove(finger, screen);
}

void TouchRelay::Up(int finger, long long fixed_steps) {
  Finger* f = Find(finger);
  if (!f) return;
  // Pressed and released at count 120, no step has run in between, so the release waits; at 121 it
  // goes out at once.
  if (fixed_steps == f->down_at_steps) {
    f->release_pending = true;
    return;
  }
  engine::Input::TouchUp(finger);
  fingers_.erase(fingers_.begin() + (f - fingers_.data()));
}

void TouchRelay::AfterFrame(long long fixed_steps) {
  for (std::size_t i = 0; i < fingers_.size();) {
    if (fingers_[i].release_pending && fixed_steps != fingers_[i].down_at_steps) {
      engine::Input::TouchUp(fingers_[i].id);
      fingers_.erase(fingers_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      // Advance only when nothing was erased: erasing moves the next finger into slot i.
      ++i;
    }
  }
}

}  // namespace aquaturn::desktop
