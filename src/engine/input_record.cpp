// The per-step input records: live from the front end, or read back from a recorded play.
#include "engine/input_record.h"

#include <utility>

#include "engine/input.h"

namespace engine {

std::vector<InputEvent> InputRecords::pending_;
StepInput InputRecords::current_;
std::vector<StepInput> InputRecords::replay_;
std::size_t InputRecords::replay_next_ = 0;
bool InputRecords::replaying_ = false;
InputRecords::CallHandler InputRecords::call_handler_;
InputRecords::Observer InputRecords::observer_;

void InputRecords::Push(InputEvent event) {
  if (replaying_) return;  // a replay plays only what was recorded
  pending_.push_back(std::move(event));
}

void InputRecords::Call(const std::string& name, const std::string& argument) {
  InputEvent e;
  e.kind = InputEvent::Kind::kCall;
  e.name = name;
  e.argument = argument;
  Push(std::move(e));
}

void InputRecords::SetReplay(std::vector<StepInput> records) {
  replay_ = std::move(records);
  replay_next_ = 0;
  replaying_ = true;
  pending_.clear();
}

void InputRecords::Clear() {
  pending_.clear();
  current_.events.clear();
  replay_.clear();
  replay_next_ = 0;
  replaying_ = false;
  observer_ = nullptr;
}

void InputRecords::BeginStep(long long step) {
  current_.step = step;
  current_.events.clear();
  if (replaying_) {
    while (replay_next_ < replay_.size() && replay_[replay_next_].step < step) ++replay_next_;
    if (replay_next_ < replay_.size() && replay_[replay_next_].step == step) {
      current_.events = replay_[replay_next_++].events;
    }
  } else {
    current_.events.swap(pending_);  // the two buffers keep their storage: no allocation
  }
  if (current_.events.empty()) return;
  for (const InputEvent& e : current_.events) {
    switch (e.kind) {
      case InputEvent::Kind::kDown: Input::ApplyDown(e.finger, e.position); break;
      case InputEvent::Kind::kMove: Input::ApplyMove(e.finger, e.position); break;
      case InputEvent::Kind::kUp: Input::ApplyUp(e.finger); break;
      case InputEvent::Kind::kCall:
        if (call_handler_) call_handler_(e.name, e.argument);
        break;
    }
  }
  if (observer_) observer_(current_);
}

}  // namespace engine
