// The fixed step's time, pass by pass: what the debug overlay shows and the benchmarks print.
//
// The step fills it only while profiling is switched on (`RotatingPipes::_profile_steps`); then
// it reads the processor's steady clock once between two passes, about 35 ns a read here, and
// otherwise costs one predicted branch a pass. Reading a clock changes nothing the step computes,
// so the water is the same to the bit either way.
#pragma once

#include <array>
#include <chrono>

namespace aquaturn {

// Microseconds of the last fixed step, by pass, in the step's order; `step` is the whole step.
struct StepProfile {
  float step = 0;
  float input = 0;  // taps and turning (HandleInput, HandleObjectRotation)
  float squares =
      0;            // the square hash and the particles' reset (RebuildSquares, ResetBallsForStep)
  float lists = 0;  // the pipe membership lists (UpdateBallGrids)
  float flow = 0;   // the flow, emission, growing and shrinking (BFSPipes)
  float contacts = 0;  // particle contacts and changes of kind (BallToBallCollision)
  float motion = 0;    // BallPhysicsUpdate
  float recount = 0;   // the membership recount after the motion (RecountBallGrids)
  float walls = 0;     // BallToPipeCollision
  float win = 0;       // CheckLevelWin

  // The passes by name, in the step's order (the whole step not among them).
  static constexpr int kPasses = 9;
  static constexpr std::array<float StepProfile::*, kPasses> kFields = {
      &StepProfile::input,   &StepProfile::squares,  &StepProfile::lists,
      &StepProfile::flow,    &StepProfile::contacts, &StepProfile::motion,
      &StepProfile::recount, &StepProfile::walls,    &StepProfile::win};
  static constexpr std::array<const char*, kPasses> kNames = {
      "input", "squares", "lists", "flow", "contacts", "motion", "recount", "walls", "win"};

  StepProfile& operator+=(const StepProfile& o) {
    step += o.step;
    for (float StepProfile::*f : kFields) this->*f += o.*f;
    return *this;
  }
};

// Times the passes of one step into `profile` when `on`: each `Lap` gives the time since the
// last one (or since the start) to one pass, and `Finish` the time since the start to the step.
class StepTimer {
 public:
  using Clock = std::chrono::steady_clock;
  StepTimer(StepProfile& profile, bool on) : profile_(profile), on_(on) {
    if (on_) start_ = last_ = Clock::now();
  }
  void Lap(float StepProfile::*pass) {
    if (!on_) return;
    const Clock::time_point now = Clock::now();
    profile_.*pass = Micro(now - last_);
    last_ = now;
  }
  void Finish() {
    if (on_) profile_.step = Micro(last_ - start_);
  }

 private:
  static float Micro(Clock::duration d) {
    return std::chrono::duration<float, std::micro>(d).count();
  }
  StepProfile& profile_;
  bool on_;
  Clock::time_point start_, last_;
};

}  // namespace aquaturn
