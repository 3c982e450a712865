// The engine: owns the scene and runs the loop of frames with fixed steps between them.
#pragma once

#include "engine/scene.h"
#include "engine/settings_store.h"

namespace engine {

class Engine {
 public:
  // Resets every clock, the touches and the routines, so each Engine starts a fresh run.
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Scene& scene() { return scene_; }

  // The settings store of the run; the front end owns it and it outlives the engine.
  static SettingsStore& settings() { return *settings_; }
  static void SetSettings(SettingsStore* store);

  // Frames per second the front end should aim for (the game asks for 60).
  static void SetTargetFrameRate(int fps) { target_frame_rate_ = fps; }
  static int targetFrameRate() { return target_frame_rate_; }

  void SetFixedDeltaTime(float seconds);
  // Longest frame the game clock follows; a longer stall is cut to this.
  void SetMaximumDeltaTime(float seconds) { maximum_delta_time_ = seconds; }

  // Starts the scene (every Awake, then every Start).
  void Start();
  // One frame of `real_seconds`: the fixed steps that fall due, then Update, then routines,
  // then the settings store is written if the frame changed it. A length that is negative or
  // not a number counts as 0; one above the maximum counts as the maximum.
  void RunFrame(double real_seconds);
  // Application sent to the background (true) or back (false).
  void Pause(bool paused);

  long long fixed_steps() const { return fixed_steps_; }

 private:
  void FlushSettings();

  Scene scene_;
  float maximum_delta_time_ = 1.0f / 3.0f;
  long long fixed_steps_ = 0;
  bool bad_frame_reported_ = false;
  double settings_retry_at_ = 0;       // real time of the next write after a failed one, s
  double settings_retry_seconds_ = 0;  // wait after the last failure, s; 0 while writes work
  static SettingsStore* settings_;
  static int target_frame_rate_;
};

}  // namespace engine
