// Routines that wait and resume across frames, written as C++20 coroutines.
//
//   Routine Blink() { light.on = true; co_await WaitForSeconds{0.5f}; light.on = false; }
//   Routines::Start(Blink());
//
// Calling a routine function runs it up to its first wait at once; Routines::Start hands it to
// the scheduler, which resumes it once per frame, after the frame's Update, when its wait is over.
#pragma once

#include <coroutine>
#include <exception>
#include <vector>

#include "engine/context.h"

namespace engine {

class Routine {
 public:
  struct promise_type {
    // What the routine waits for: the frame after `frame`, or game time `time`.
    long long wake_frame = -1;
    double wake_time = -1;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  bool done() const { return !handle_ || handle_.done(); }

 private:
  friend class Routines;
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }
  Handle handle_;
};

// Resume in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resume in the first frame whose game time is at least `seconds` after now.
struct WaitForSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

class Routines {
 public:
  // Takes over a started routine; one that already finished is simply released.
  static void Start(Routine routine);
  // Resumes every routine whose wait is over, in the order they were started. Routines
  // started while ticking wait for the next tick.
  static void Tick();
  static void StopAll();
  static int running() { return static_cast<int>(handles_->size()); }

 private:
  static inline PerGame<std::vector<Routine::Handle>> handles_;
};

}  // namespace engine
