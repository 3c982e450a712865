// The game's clocks: game time (the fixed-step clock inside a fixed step), unscaled and real time.
#pragma once

#include "engine/context.h"

namespace engine {

// One game's clocks, kept in its context.
struct Clocks {
  double time = 0;
  double fixed_time = 0;
  double unscaled_time = 0;
  double real_time = 0;
  float delta_time = 0;
  float fixed_delta_time = 0.02f;
  long long frame_count = 0;
  bool in_fixed_step = false;
};

class Time {
 public:
  // Game time in seconds since start; inside a fixed step, the time of that step.
  static float time() {
    const Clocks& c = clocks_;
    return static_cast<float>(c.in_fixed_step ? c.fixed_time : c.time);
  }
  // Length of the current frame, or of the fixed step inside one.
  static float deltaTime() {
    const Clocks& c = clocks_;
    return c.in_fixed_step ? c.fixed_delta_time : c.delta_time;
  }
  static float fixedDeltaTime() { return clocks_->fixed_delta_time; }
  static float fixedTime() { return static_cast<float>(clocks_->fixed_time); }
  // Not scaled and not held by pauses of the game clock.
  static float unscaledTime() { return static_cast<float>(clocks_->unscaled_time); }
  // Seconds of the real clock since the engine started.
  static float realtimeSinceStartup() { return static_cast<float>(clocks_->real_time); }
  static long long frameCount() { return clocks_->frame_count; }
  static bool inFixedTimeStep() { return clocks_->in_fixed_step; }

 private:
  friend class Engine;
  static inline PerGame<Clocks> clocks_;
};

}  // namespace engine
