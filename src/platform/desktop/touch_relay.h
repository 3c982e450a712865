// Hands mouse and finger events to the engine's touches so that every tap reaches the game.
#pragma once

#include <vector>

#include "engine/vec.h"

namespace aquaturn::desktop {

// The game reads touches in its fixed steps. A quick click puts the button down and up within
// one frame, before any step has seen it, and the tap would be lost; such a release is held
// back until a fixed step has run with the finger down.
class TouchRelay {
 public:
  // Finger ids: the mouse is finger 0, a touch screen's fingers follow.
  static constexpr int kMouseFinger = 0;

  void Down(int finger, engine::Vec2 screen, long long fixed_steps);
  void Move(int finger, engine::Vec2 screen);
  void Up(int finger, long long fixed_steps);
  // After each frame: releases held back whose finger a fixed step has now seen.
  void AfterFrame(long long fixed_steps);
  bool down(int finger) const;

 private:
  struct Finger {
    int id;
    long long down_at_steps;  // the fixed-step count when it went down
    bool release_pending;
  };
  Finger* Find(int finger);
  std::vector<Finger> fingers_;
};

}  // namespace aquaturn::desktop
