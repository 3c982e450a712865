// Touch bookkeeping shared by every front end.
#include "engine/input.h"

#include <algorithm>

#include "engine/pointer_events.h"

namespace engine {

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
}

void Input::Refresh(TouchLists& lists) {
  lists.game_touches.clear();
  for (const Touch& t : lists.touches) {
    if (!t.on_interface) lists.game_touches.push_back(t);
  }
}

}  // namespace engine
