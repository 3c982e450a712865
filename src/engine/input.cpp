// Touch bookkeeping shared by every front end.
#include "engine/input.h"

#include <algorithm>

#include "engine/input_record.h"
#include "engine/pointer_events.h"

namespace engine {

void Input::Post(const InputEvent& e) {
  using Kind = InputEvent::Kind;
  if (e.kind == Kind::kCall) {
    InputRecords::Call(e.name, e.argument);
    return;
  }
  std::vector<TouchLists::Pressed>& pressed = lists_->pressed;
  auto it = std::find_if(pressed.begin(), pressed.end(),
                         [&e](const TouchLists::Pressed& p) { return p.finger == e.finger; });
  switch (e.kind) {
    case Kind::kDown:
      // Down again while its lift waits: that touch ends here and a new one starts.
      if (it != pressed.end()) pressed.erase(it);
      pressed.push_back({e.finger, false, false});
      TouchDown(e.finger, e.position);
      break;
    case Kind::kMove:
      if (it != pressed.end()) TouchMove(e.finger, e.position);
      break;
    case Kind::kUp:
      if (it == pressed.end()) break;  // never down here: nothing to lift
      if (!it->seen) {
        it->lifted = true;  // lifted at the end of the frame whose step reads it
        break;
      }
      pressed.erase(it);
      TouchUp(e.finger);
      break;
    case Kind::kCall:
      break;
  }
}

void Input::StepReads() {
  for (TouchLists::Pressed& p : lists_->pressed) p.seen = true;
}

void Input::FrameEnds() {
  std::vector<TouchLists::Pressed>& pressed = lists_->pressed;
  for (std::size_t i = 0; i < pressed.size();) {
    if (pressed[i].lifted && pressed[i].seen) {
      const int finger = pressed[i].finger;
      pressed.erase(pressed.begin() + static_cast<std::ptrdiff_t>(i));
      TouchUp(finger);
    } else {
      ++i;
    }
  }
}

void Input::TouchDown(int finger_id, Vec2 position) {
  TouchUp(finger_id);
  // Whether the finger is on a control is decided once, where it lands, against the controls
  // as the last frame laid them out.
  TouchLists& lists = lists_;
  lists.touches.push_back({finger_id, position, UiRect::HitsControl(position)});
  Refresh(lists);
}

void Input::TouchMove(int finger_id, Vec2 position) {
  TouchLists& lists = lists_;
  for (Touch& t : lists.touches) {
    if (t.finger_id == finger_id) t.position = position;
  }
  Refresh(lists);
}

void Input::TouchUp(int finger_id) {
  TouchLists& lists = lists_;
  std::vector<Touch>& touches = lists.touches;
  touches.erase(std::remove_if(touches.begin(), touches.end(),
                               [finger_id](const Touch& t) { return t.finger_id == finger_id; }),
                touches.end());
  Refresh(lists);
}

void Input::Clear() {
  TouchLists& lists = lists_;
  lists.touches.clear();
  lists.game_touches.clear();
  lists.pressed.clear();
}

void Input::Refresh(TouchLists& lists) {
  lists.game_touches.clear();
  for (const Touch& t : lists.touches) {
    if (!t.on_interface) lists.game_touches.push_back(t);
  }
}

}  // namespace engine
