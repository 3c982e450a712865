// Input as records: each fixed step reads the touches and control calls that arrived since the
// step before, so a play is its start and the list of those records.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/vec.h"

namespace engine {

struct InputEvent {
  enum class Kind { kDown, kMove, kUp, kCall };
  Kind kind = Kind::kDown;
  int finger = 0;
  Vec2 position;          // touches: screen pixels, (0, 0) bottom left
  std::string name;       // calls: the control ("OpenSettings", "ClickedRetry", ...)
  std::string argument;   // calls: "true", "false", a number or ""
  bool operator==(const InputEvent&) const = default;
};

// One fixed step's input. Steps count from 1, the first step of the engine's run.
struct StepInput {
  long long step = 0;
  std::vector<InputEvent> events;
  bool operator==(const StepInput&) const = default;
};

class InputRecords {
 public:
  using CallHandler = std::function<void(const std::string& name, const std::string& argument)>;
  using Observer = std::function<void(const StepInput&)>;

  // Front ends: an event for the next fixed step (Input::TouchDown and friends come here).
  static void Push(InputEvent event);
  static void Call(const std::string& name, const std::string& argument = "");

  // The game: what a control call does when a step reads it.
  static void SetCallHandler(CallHandler handler) { call_handler_ = std::move(handler); }
  // A recorder: sees every step's record that holds an event, as the step reads it.
  static void SetObserver(Observer observer) { observer_ = std::move(observer); }
  // Replay: the steps read these records (by step number) and live input is dropped.
  static void SetReplay(std::vector<StepInput> records);
  static bool replaying() { return replaying_; }

  // Forgets pending input, the replay and the observer (the call handler stays with the game).
  static void Clear();

  // The engine, at the start of fixed step `step`: applies the record's touches to Input and
  // makes its calls, in the order they came, then shows the record to the observer.
  static void BeginStep(long long step);

 private:
  static std::vector<InputEvent> pending_;
  static StepInput current_;
  static std::vector<StepInput> replay_;
  static std::size_t replay_next_;
  static bool replaying_;
  static CallHandler call_handler_;
  static Observer observer_;
};

}  // namespace engine
