// Input as records: each fixed step reads the touches and control calls that arrived since the
// step before, so a play is its start and the list of those records.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/context.h"
#include "engine/input.h"
#include "engine/vec.h"

namespace engine {

// One fixed step's input. Steps count from 1, the first step of the engine's run.
struct StepInput {
  long long step = 0;
  std::vector<InputEvent> events;
  bool operator==(const StepInput&) const = default;
};

// A step's record holds the changes of the game's touches since the step before (fingers lifted,
// moved, put down, in an order that rebuilds the touch list exactly) and the calls queued since.
// Front ends keep feeding Input as they always do; a replay feeds Input from the records
// instead, at the start of each step, so the step sees what it saw when the play was recorded.
using InputCallHandler = std::function<void(const std::string& name, const std::string& argument)>;
using InputObserver = std::function<void(const StepInput&)>;

// One game's records, kept in its context.
struct InputRecordState {
  std::vector<InputEvent> pending_calls;
  std::vector<Touch> last_touches;               // what the step before saw
  std::vector<Touch> now_touches, kept_touches;  // scratch of DiffTouches
  StepInput current;
  std::vector<StepInput> replay;
  std::size_t replay_next = 0;
  bool replaying = false;
  InputCallHandler call_handler;
  InputObserver observer;
};

class InputRecords {
 public:
  using CallHandler = InputCallHandler;
  using Observer = InputObserver;

  // Front ends and tools: a control call for the next fixed step.
  static void Call(const std::string& name, const std::string& argument = "");

  // The game: what a control call does when a step reads it.
  static void SetCallHandler(CallHandler handler) { state_->call_handler = std::move(handler); }
  // A recorder: sees every step's record that holds an event, as the step reads it.
  static void SetObserver(Observer observer) { state_->observer = std::move(observer); }
  // Replay: the steps take their touches and calls from these records (by step number); calls
  // queued live are dropped.
  static void SetReplay(std::vector<StepInput> records);
  static bool replaying() { return state_->replaying; }

  // Forgets queued calls, the last step's touches, the replay and the observer (the call
  // handler stays with the game).
  static void Clear();

  // The engine, at the start of fixed step `step` (counted from 1): in a replay, applies the
  // step's recorded touches to Input; then makes the step's calls in order, and shows the
  // step's record to the observer.
  static void BeginStep(long long step);

 private:
  static void DiffTouches(InputRecordState& s, std::vector<InputEvent>* events);
  static inline PerGame<InputRecordState> state_;
};

}  // namespace engine
