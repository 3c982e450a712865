// The loop: frames, fixed steps, routines, end-of-frame settings writes.
#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input.h"
#include "engine/input_record.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/time.h"

namespace engine {

Engine::Activation::Activation(Context& context) : previous_(context_detail::current) {
  context_detail::current = &context;
}

Engine::Activation::~Activation() { context_detail::current = previous_; }

// A fresh context starts every clock at 0 with no touches, routines or records.
Engine::Engine() = default;

Engine::~Engine() {
  // The scene's objects go while their own game is current, wherever the thread was.
  context_detail::current = &context_;
  Routines::StopAll();
}

SettingsStore& Engine::settings() {
  SettingsStore* store = values_->settings;
  return store ? *store : fallback_store_.get();
}

void Engine::SetFixedDeltaTime(float seconds) {
  Context::Scope scope(context_);
  // A step of no length (or not a number) would make the catch-up loop below run forever.
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    Log::Error("Fixed step length " + std::to_string(seconds) + " s refused; keeping " +
               std::to_string(Time::clocks_->fixed_delta_time) + " s");
    return;
  }
  Time::clocks_->fixed_delta_time = seconds;
}

void Engine::Start() {
  Context::Scope scope(context_);
  scene_.Start();
}

void Engine::RunFrame(double real_seconds) {
  Context::Scope scope(context_);
  Clocks& clocks = Time::clocks_;
  // A front end's clock can step back or give garbage (a suspended device, a broken timer).
  // Such a frame takes no time on any clock, so game time never becomes NaN and never runs
  // backwards; it is reported once per run.
  if (!std::isfinite(real_seconds) || real_seconds < 0) {
    if (!bad_frame_reported_) {
      Log::Warning("Frame length " + std::to_string(real_seconds) +
                   " s is not a time; frames like it count as 0 s");
      bad_frame_reported_ = true;
    }
    real_seconds = 0;
  }
  double dt = std::min(real_seconds, static_cast<double>(maximum_delta_time_));
  ++clocks.frame_count;
  clocks.real_time += real_seconds;
  clocks.unscaled_time += real_seconds;
  clocks.time += dt;
  clocks.delta_time = static_cast<float>(dt);

  // Fixed steps that fall due up to this frame's time. A step length in single precision is
  // never exactly the frame length (1/60 s is not a float): the tolerance of a thousandth of a
  // step lets such a step run a few microseconds early instead of skipping a frame every other
  // frame as the two clocks drift apart by rounding.
  const double step = clocks.fixed_delta_time;
  while (clocks.fixed_time + step <= clocks.time + step * 1e-3) {
    clocks.fixed_time += step;
    clocks.in_fixed_step = true;
    ++fixed_steps_;
    InputRecords::BeginStep(fixed_steps_);
    Input::StepReads();
    scene_.FixedUpdate();
    clocks.in_fixed_step = false;
  }

  scene_.Update();
  Routines::Tick();
  Input::FrameEnds();  // after the frame's interface work, as the front ends did it
  FlushSettings();
}

void Engine::FlushSettings() {
  // A write that failed (a missing folder, a full disk) is tried again after 1 s, then after
  // twice as long each time up to a minute, on the real clock; the store says it once.
  SettingsStore& store = settings();
  const double now = Time::clocks_->real_time;
  if (!store.dirty() || now < settings_retry_at_) return;
  if (store.Flush()) {
    settings_retry_seconds_ = 0;
    return;
  }
  settings_retry_seconds_ =
      settings_retry_seconds_ == 0 ? 1.0 : std::min(settings_retry_seconds_ * 2, 60.0);
  settings_retry_at_ = now + settings_retry_seconds_;
}

void Engine::Post(const InputEvent& event) {
  Context::Scope scope(context_);
  Input::Post(event);
}

void Engine::Pause(bool paused) {
  Context::Scope scope(context_);
  scene_.ApplicationPause(paused);
}

}  // namespace engine
