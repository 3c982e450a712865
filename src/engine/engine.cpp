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

double Time::time_ = 0;
double Time::fixed_time_ = 0;
double Time::unscaled_time_ = 0;
double Time::real_time_ = 0;
float Time::delta_time_ = 0;
float Time::fixed_delta_time_ = 0.02f;
long long Time::frame_count_ = 0;
bool Time::in_fixed_step_ = false;

SettingsStore* Engine::settings_ = nullptr;
int Engine::target_frame_rate_ = 60;

namespace {
MemorySettingsStore& FallbackStore() {
  static MemorySettingsStore store;
  return store;
}
}  // namespace

Engine::Engine() {
  Time::time_ = Time::fixed_time_ = Time::unscaled_time_ = Time::real_time_ = 0;
  Time::delta_time_ = 0;
  Time::frame_count_ = 0;
  Time::in_fixed_step_ = false;
  Input::Clear();
  InputRecords::Clear();
  Routines::StopAll();
  target_frame_rate_ = 60;
  if (!settings_) settings_ = &FallbackStore();
}

Engine::~Engine() { Routines::StopAll(); }

void Engine::SetSettings(SettingsStore* store) { settings_ = store ? store : &FallbackStore(); }

void Engine::SetFixedDeltaTime(float seconds) {
  // A step of no length (or not a number) would make the catch-up loop below run forever.
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    Log::Error("Fixed step length " + std::to_string(seconds) + " s refused; keeping " +
               std::to_string(Time::fixed_delta_time_) + " s");
    return;
  }
  Time::fixed_delta_time_ = seconds;
}

void Engine::Start() { scene_.Start(); }

void Engine::RunFrame(double real_seconds) {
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
  ++Time::frame_count_;
  Time::real_time_ += real_seconds;
  Time::unscaled_time_ += real_seconds;
  Time::time_ += dt;
  Time::delta_time_ = static_cast<float>(dt);

  // Fixed steps that fall due up to this frame's time. A step length in single precision is
  // never exactly the frame length (1/60 s is not a float): the tolerance of a thousandth of a
  // step lets such a step run a few microseconds early instead of skipping a frame every other
  // frame as the two clocks drift apart by rounding.
  const double step = Time::fixed_delta_time_;
  while (Time::fixed_time_ + step <= Time::time_ + step * 1e-3) {
    Time::fixed_time_ += step;
    Time::in_fixed_step_ = true;
    ++fixed_steps_;
    InputRecords::BeginStep(fixed_steps_);
    scene_.FixedUpdate();
    Time::in_fixed_step_ = false;
  }

  scene_.Update();
  Routines::Tick();
  FlushSettings();
}

void Engine::FlushSettings() {
  // A write that failed (a missing folder, a full disk) is tried again after 1 s, then after
  // twice as long each time up to a minute, on the real clock; the store says it once.
  if (!settings_->dirty() || Time::real_time_ < settings_retry_at_) return;
  if (settings_->Flush()) {
    settings_retry_seconds_ = 0;
    return;
  }
  settings_retry_seconds_ =
      settings_retry_seconds_ == 0 ? 1.0 : std::min(settings_retry_seconds_ * 2, 60.0);
  settings_retry_at_ = Time::real_time_ + settings_retry_seconds_;
}

void Engine::Pause(bool paused) { scene_.ApplicationPause(paused); }

}  // namespace engine
