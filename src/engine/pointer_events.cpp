// The interface input module: pointer records, hit tests and the order of the events.
#include "engine/pointer_events.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/input.h"

namespace engine {

UiRect::~UiRect() { Unregister(); }

void UiRect::OnEnable() {
  Unregister();
  registered_in_ = &Context::Current();
  enabled_.in(*registered_in_).push_back(this);
}

void UiRect::OnDisable() { Unregister(); }

void UiRect::Unregister() {
  if (!registered_in_) return;
  std::vector<UiRect*>& enabled = enabled_.in(*registered_in_);
  enabled.erase(std::remove(enabled.begin(), enabled.end(), this), enabled.end());
  registered_in_ = nullptr;
}

UiRect* UiRect::TopmostAt(Vec2 p) {
  UiRect* best = nullptr;
  for (UiRect* r : enabled_.get()) {
    if (!r->takes_pointers || !r->Contains(p)) continue;
    if (!r->game_object() || !r->game_object()->ActiveInHierarchy()) continue;
    if (!best || r->layer >= best->layer) best = r;
  }
  return best;
}

namespace {

using Handler = void (PointerHandler::*)(const PointerEventData&);

// Sends one event to every handler on the object, while the object is active.
void Send(GameObject* target, Handler handler, const EventSystem::PointerRecord& record) {
  if (!target || !target->ActiveInHierarchy()) return;
  PointerEventData event{record.pointer_id, record.position, record.press_position};
  for (const auto& component : target->components()) {
    if (auto* h = dynamic_cast<PointerHandler*>(component.get())) (h->*handler)(event);
  }
}

GameObject* ControlAt(Vec2 p) {
  UiRect* rect = UiRect::TopmostAt(p);
  return rect ? rect->game_object() : nullptr;
}

const Touch* TouchOf(int pointer_id) {
  for (const Touch& t : Input::allTouches()) {
    if (t.finger_id == pointer_id) return &t;
  }
  return nullptr;
}

}  // namespace

EventSystem::PointerRecord* EventSystem::Find(int pointer_id) {
  for (PointerRecord& r : records_) {
    if (r.in_use && r.pointer_id == pointer_id) return &r;
  }
  return nullptr;
}

EventSystem::PointerRecord& EventSystem::Take(int pointer_id) {
  auto free = std::find_if(records_.begin(), records_.end(),
                           [](const PointerRecord& r) { return !r.in_use; });
  PointerRecord& r = free != records_.end() ? *free : records_.emplace_back();
  r = PointerRecord{};
  r.in_use = true;
  r.pointer_id = pointer_id;
  return r;
}

void EventSystem::Release(PointerRecord& r) {
  GameObject* pressed = r.pressed;
  GameObject* hovered = r.hovered;
  Send(pressed, &PointerHandler::OnPointerUp, r);
  if (pressed && hovered == pressed) Send(pressed, &PointerHandler::OnPointerClick, r);
  Send(hovered, &PointerHandler::OnPointerExit, r);
  r.in_use = false;
  r.hovered = r.pressed = nullptr;
}

void EventSystem::Process() {
  if (paused_) return;
  for (PointerRecord& r : records_) {
    if (r.in_use && !TouchOf(r.pointer_id)) Release(r);
  }
  for (const Touch& t : Input::allTouches()) {
    PointerRecord* r = Find(t.finger_id);
    if (!r) {
      PointerRecord& fresh = Take(t.finger_id);
      fresh.position = fresh.press_position = t.position;
      // A finger that landed on the board is the board's: it is tracked, and sends nothing.
      if (!t.on_interface) continue;
      fresh.hovered = ControlAt(t.position);
      Send(fresh.hovered, &PointerHandler::OnPointerEnter, fresh);
      fresh.pressed = fresh.hovered;
      Send(fresh.pressed, &PointerHandler::OnPointerDown, fresh);
      continue;
    }
    if (!t.on_interface || t.position == r->position) continue;
    r->position = t.position;
    GameObject* now = ControlAt(t.position);
    if (now != r->hovered) {
      Send(r->hovered, &PointerHandler::OnPointerExit, *r);
      r->hovered = now;
      Send(now, &PointerHandler::OnPointerEnter, *r);
    }
    Send(r->pressed, &PointerHandler::OnDrag, *r);
  }
}

}  // namespace engine
