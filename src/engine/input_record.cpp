// The per-step input records: taken from the touches and calls as a step finds them, or read
// back from a recorded play.
#include "engine/input_record.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine {

std::vector<InputEvent> InputRecords::pending_calls_;
std::vector<Touch> InputRecords::last_touches_;
std::vector<Touch> InputRecords::now_touches_;
std::vector<Touch> InputRecords::kept_touches_;
StepInput InputRecords::current_;
std::vector<StepInput> InputRecords::replay_;
std::size_t InputRecords::replay_next_ = 0;
bool InputRecords::replaying_ = false;
InputRecords::CallHandler InputRecords::call_handler_;
InputRecords::Observer InputRecords::observer_;

namespace {

using Kind = InputEvent::Kind;

bool SameBits(Vec2 a, Vec2 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool Has(const std::vector<Touch>& touches, int finger) {
  return std::any_of(touches.begin(), touches.end(),
                     [finger](const Touch& t) { return t.finger_id == finger; });
}

}  // namespace

void InputRecords::Call(const std::string& name, const std::string& argument) {
  if (replaying_) return;  // a replay makes only the calls it recorded
  InputEvent e;
  e.kind = Kind::kCall;
  e.name = name;
  e.argument = argument;
  pending_calls_.push_back(std::move(e));
}

void InputRecords::SetReplay(std::vector<StepInput> records) {
  replay_ = std::move(records);
  replay_next_ = 0;
  replaying_ = true;
  pending_calls_.clear();
}

void InputRecords::Clear() {
  pending_calls_.clear();
  last_touches_.clear();
  current_.events.clear();
  replay_.clear();
  replay_next_ = 0;
  replaying_ = false;
  observer_ = nullptr;
}

// The events that turn the touches the last step saw into the touches now: lifts, then the
// lifts of fingers that a front end lifted and put down again (they moved to the end of the
// list), then moves, then the fingers put down, in list order. Applied in that order through
// Input they rebuild the same list, order and bits included.
void InputRecords::DiffTouches(std::vector<InputEvent>* events) {
  std::vector<Touch>& now = now_touches_;  // kept between steps: no allocation once warm
  std::vector<Touch>& kept = kept_touches_;
  now.clear();
  kept.clear();
  for (int i = 0; i < Input::touchCount(); ++i) now.push_back(Input::GetTouch(i));
  for (const Touch& t : last_touches_) {
    if (Has(now, t.finger_id)) {
      kept.push_back(t);
    } else {
      events->push_back({Kind::kUp, t.finger_id, {}, {}, {}});
    }
  }
  std::size_t same = 0;  // leading fingers of `now` that kept their place
  while (same < now.size() && same < kept.size() && now[same].finger_id == kept[same].finger_id)
    ++same;
  for (std::size_t j = same; j < kept.size(); ++j)
    events->push_back({Kind::kUp, kept[j].finger_id, {}, {}, {}});
  for (std::size_t i = 0; i < same; ++i) {
    if (!SameBits(now[i].position, kept[i].position)) {
      events->push_back({Kind::kMove, now[i].finger_id, now[i].position, {}, {}});
    }
  }
  for (std::size_t i = same; i < now.size(); ++i) {
    events->push_back({Kind::kDown, now[i].finger_id, now[i].position, {}, {}});
  }
  last_touches_.swap(now);
}

void InputRecords::BeginStep(long long step) {
  current_.step = step;
  current_.events.clear();
  const std::vector<InputEvent>* calls = &pending_calls_;
  if (replaying_) {
    while (replay_next_ < replay_.size() && replay_[replay_next_].step < step) ++replay_next_;
    static const std::vector<InputEvent> kNone;
    calls = &kNone;
    if (replay_next_ < replay_.size() && replay_[replay_next_].step == step) {
      const std::vector<InputEvent>& recorded = replay_[replay_next_++].events;
      for (const InputEvent& e : recorded) {
        if (e.kind == Kind::kDown) Input::TouchDown(e.finger, e.position);
        if (e.kind == Kind::kMove) Input::TouchMove(e.finger, e.position);
        if (e.kind == Kind::kUp) Input::TouchUp(e.finger);
      }
      calls = &recorded;
    }
  }
  DiffTouches(&current_.events);
  for (const InputEvent& e : *calls) {
    if (e.kind == Kind::kCall) current_.events.push_back(e);
  }
  pending_calls_.clear();
  if (current_.events.empty()) return;
  for (const InputEvent& e : current_.events) {
    if (e.kind == Kind::kCall && call_handler_) call_handler_(e.name, e.argument);
  }
  if (observer_) observer_(current_);
}

}  // namespace engine
