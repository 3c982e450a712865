// Touch bookkeeping shared by every front end.
#include "engine/input.h"

#include <algorithm>

namespace engine {

std::vector<Touch> Input::touches_;

void Input::TouchDown(int finger_id, Vec2 position) {
  TouchUp(finger_id);
  touches_.push_back({finger_id, position});
}

void Input::TouchMove(int finger_id, Vec2 position) {
  for (Touch& t : touches_) {
    if (t.finger_id == finger_id) t.position = position;
  }
}

void Input::TouchUp(int finger_id) {
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [finger_id](const Touch& t) { return t.finger_id == finger_id; }),
                 touches_.end());
}

}  // namespace engine
