// The engine: owns the scene and runs the loop of frames with fixed steps between them.
#pragma once

#include "engine/context.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/settings_store.h"

namespace engine {

// A game's engine-side values that are not the clocks.
struct EngineValues {
  SettingsStore* settings = nullptr;  // nullptr: the context's own store in memory
  int target_frame_rate = 60;
};

// An engine owns one game's context (see engine/context.h): creating it makes that context
// current on this thread, until the engine ends; every frame runs in it. Engines that share a
// thread end in the reverse order they began, or each is entered with a Context::Scope.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Scene& scene() { return scene_; }
  Context& context() { return context_; }

  // The settings store of the running game; the front end owns it and it outlives the engine.
  static SettingsStore& settings();
  static void SetSettings(SettingsStore* store) { values_->settings = store; }

  // Frames per second the front end should aim for (the game asks for 60).
  static void SetTargetFrameRate(int fps) { values_->target_frame_rate = fps; }
  static int targetFrameRate() { return values_->target_frame_rate; }

  void SetFixedDeltaTime(float seconds);
  // Longest frame the game clock follows; a longer stall is cut to this.
  void SetMaximumDeltaTime(float seconds) { maximum_delta_time_ = seconds; }

  // Starts the scene (every Awake, then every Start).
  void Start();
  // One frame of `real_seconds`: the fixed steps that fall due, then Update, then routines,
  // then the settings store is written if the frame changed it. A length that is negative or
  // not a number counts as 0; one above the maximum counts as the maximum.
  void RunFrame(double real_seconds);
  // A front end's touch, mouse or control event, into this engine's game (see Input::Post).
  void Post(const InputEvent& event);
  // Application sent to the background (true) or back (false).
  void Pause(bool paused);

  long long fixed_steps() const { return fixed_steps_; }

 private:
  void FlushSettings();

  // Makes the context current for the engine's life, and puts back what ran before.
  class Activation {
   public:
    explicit Activation(Context& context);
    ~Activation();
    Activation(const Activation&) = delete;
    Activation& operator=(const Activation&) = delete;

   private:
    Context* previous_;
  };

  Context context_;  // first: it outlives the scene, whose components still use it as they go
  Activation activation_{context_};
  Scene scene_;
  float maximum_delta_time_ = 1.0f / 3.0f;
  long long fixed_steps_ = 0;
  bool bad_frame_reported_ = false;
  double settings_retry_at_ = 0;       // real time of the next write after a failed one, s
  double settings_retry_seconds_ = 0;  // wait after the last failure, s; 0 while writes work
  static inline PerGame<EngineValues> values_;
  static inline PerGame<MemorySettingsStore> fallback_store_;
};

}  // namespace engine
