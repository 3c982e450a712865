// Touch bookkeeping shared by every front end; changes arrive through the step records.
#include "engine/input.h"

#include <algorithm>

#include "engine/input_record.h"

namespace engine {

std::vector<Touch> Input::touches_;

void Input::TouchDown(int finger_id, Vec2 position) {
  InputRecords::Push({InputEvent::Kind::kDown, finger_id, position, {}, {}});
}

void Input::TouchMove(int finger_id, Vec2 position) {
  InputRecords::Push({InputEvent::Kind::kMove, finger_id, position, {}, {}});
}

void Input::TouchUp(int finger_id) { InputRecords::Push({InputEvent::Kind::kUp, finger_id, {}, {}, {}}); }

void Input::ApplyDown(int finger_id, Vec2 position) {
  ApplyUp(finger_id);
  touches_.push_back({finger_id, position});
}

void Input::ApplyMove(int finger_id, Vec2 position) {
  for (Touch& t : touches_) {
    if (t.finger_id == finger_id) t.position = position;
  }
}

void Input::ApplyUp(int finger_id) {
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [finger_id](const Touch& t) { return t.finger_id == finger_id; }),
                 touches_.end());
}

}  // namespace engine
