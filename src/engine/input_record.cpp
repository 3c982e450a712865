// The per-step input records: taken from the touches and calls as a step finds them, or read
// back from a recorded play.
#include "engine/input_record.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine {

namespace {

using Kind = InputEvent::Kind;

bool SameBits(Vec2 a, Vec2 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool Has(const std::vector<Touch>& touches, int finger) {
  return std::any_of(touches.begin(), touches.end(),
                     [finger](const Touch& t) { return t.finger_id == finger; });
}

}  // namespace

void InputRecords::Call(const std::string& name, const std::string& argument) {
  InputRecordState& s = state_;
  if (s.replaying) return;  // a replay makes only the calls it recorded
  InputEvent e;
  e.kind = Kind::kCall;
  e.name = name;
  e.argument = argument;
  s.pending_calls.push_back(std::move(e));
}

void InputRecords::SetReplay(std::vector<StepInput> records) {
  InputRecordState& s = state_;
  s.replay = std::move(records);
  s.replay_next = 0;
  s.replaying = true;
  s.pending_calls.clear();
}

void InputRecords::Clear() {
  InputRecordState& s = state_;
  s.pending_calls.clear();
  s.last_touches.clear();
  s.current.events.clear();
  s.replay.clear();
  s.replay_next = 0;
  s.replaying = false;
  s.observer = nullptr;
}

// The events that turn the touches the last step saw into the touches now: lifts, then the
// lifts of fingers that a front end lifted and put down again (they moved to the end of the
// list), then moves, then the fingers put down, in list order. Applied in that order through
// Input they rebuild the same list, order and bits included.
void InputRecords::DiffTouches(InputRecordState& s, std::vector<InputEvent>* events) {
  std::vector<Touch>& now = s.now_touches;  // kept between steps: no allocation once warm
  std::vector<Touch>& kept = s.kept_touches;
  now.clear();
  kept.clear();
  for (int i = 0; i < Input::touchCount(); ++i) now.push_back(Input::GetTouch(i));
  for (const Touch& t : s.last_touches) {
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
  s.last_touches.swap(now);
}

void InputRecords::BeginStep(long long step) {
  InputRecordState& s = state_;
  StepInput& current = s.current;
  current.step = step;
  current.events.clear();
  const std::vector<InputEvent>* calls = &s.pending_calls;
  if (s.replaying) {
    while (s.replay_next < s.replay.size() && s.replay[s.replay_next].step < step) ++s.replay_next;
    static const std::vector<InputEvent> kNone;
    calls = &kNone;
    if (s.replay_next < s.replay.size() && s.replay[s.replay_next].step == step) {
      const std::vector<InputEvent>& recorded = s.replay[s.replay_next++].events;
      for (const InputEvent& e : recorded) {
        if (e.kind == Kind::kDown) Input::TouchDown(e.finger, e.position);
        if (e.kind == Kind::kMove) Input::TouchMove(e.finger, e.position);
        if (e.kind == Kind::kUp) Input::TouchUp(e.finger);
      }
      calls = &recorded;
    }
  }
  DiffTouches(s, &current.events);
  for (const InputEvent& e : *calls) {
    if (e.kind == Kind::kCall) current.events.push_back(e);
  }
  s.pending_calls.clear();
  if (current.events.empty()) return;
  for (const InputEvent& e : current.events) {
    if (e.kind == Kind::kCall && s.call_handler) s.call_handler(e.name, e.argument);
  }
  if (s.observer) s.observer(current);
}

}  // namespace engine
