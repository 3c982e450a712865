// Touch bookkeeping shared by every front end.
#include "engine/input.h"

#include <algorithm>

#include "engine/pointer_events.h"

namespace engine {

std::vector<Touch> Input::touches_;
std::vector<Touch> Input::game_touches_;

void Input::TouchDown(int finger_id, Vec2 position) {
  TouchUp(finger_id);
  // Whether the finger is on a control is decided once, where it lands, against the controls
  // as the last frame laid them out.
  touches_.push_back({finger_id, position, UiRect::HitsControl(position)});
  Refresh();
}

void Input::TouchMove(int finger_id, Vec2 position) {
  for (Touch& t : touches_) {
    if (t.finger_id == finger_id) t.position = position;
  }
  Refresh();
}

void Input::TouchUp(int finger_id) {
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [finger_id](const Touch& t) { return t.finger_id == finger_id; }),
                 touches_.end());
  Refresh();
}

void Input::Clear() {
  touches_.clear();
  game_touches_.clear();
}

void Input::Refresh() {
  game_touches_.clear();
  for (const Touch& t : touches_) {
    if (!t.on_interface) game_touches_.push_back(t);
  }
}

}  // namespace engine
