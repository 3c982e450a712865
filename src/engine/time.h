// The game's clocks: game time (the fixed-step clock inside a fixed step), unscaled and real time.
#pragma once

namespace engine {

class Time {
 public:
  // Game time in seconds since start; inside a fixed step, the time of that step.
  static float time() { return static_cast<float>(in_fixed_step_ ? fixed_time_ : time_); }
  // Length of the current frame, or of the fixed step inside one.
  static float deltaTime() { return in_fixed_step_ ? fixed_delta_time_ : delta_time_; }
  static float fixedDeltaTime() { return fixed_delta_time_; }
  static float fixedTime() { return static_cast<float>(fixed_time_); }
  // Not scaled and not held by pauses of the game clock.
  static float unscaledTime() { return static_cast<float>(unscaled_time_); }
  // Seconds of the real clock since the engine started.
  static float realtimeSinceStartup() { return static_cast<float>(real_time_); }
  static long long frameCount() { return frame_count_; }
  static bool inFixedTimeStep() { return in_fixed_step_; }

 private:
  friend class Engine;
  static double time_;
  static double fixed_time_;
  static double unscaled_time_;
  static double real_time_;
  static float delta_time_;
  static float fixed_delta_time_;
  static long long frame_count_;
  static bool in_fixed_step_;
};

}  // namespace engine
