// Pointer events for interface controls (press, release, tap, enter, leave, drag), derived
// every frame from the touches.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/device.h"
#include "engine/vec.h"

namespace engine {

class GameObject;

struct PointerEventData {
  int pointer_id = 0;   // the touch's finger id; the mouse is Input::kMousePointer
  Vec2 position;        // screen pixels, origin bottom left
  Vec2 press_position;  // where the pointer went down
};

// What a component implements to receive pointer events on its object's control.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData& /*event*/) {}
  // The pointer that pressed this control is lifted, wherever it is now.
  virtual void OnPointerUp(const PointerEventData& /*event*/) {}
  // Pressed and released over the same control; always right after OnPointerUp.
  virtual void OnPointerClick(const PointerEventData& /*event*/) {}
  virtual void OnPointerEnter(const PointerEventData& /*event*/) {}
  virtual void OnPointerExit(const PointerEventData& /*event*/) {}
  // The pointer that pressed this control moved.
  virtual void OnDrag(const PointerEventData& /*event*/) {}
};

// The screen rectangle of an interface control. The topmost active rectangle under a pointer
// takes it; one without a handler on its object (a panel's backing) only blocks what is below.
class UiRect final : public ComponentBase<UiRect> {
 public:
  UiRect() = default;
  UiRect(const UiRect& other)
      : ComponentBase(other),
        rect(other.rect),
        layer(other.layer),
        takes_pointers(other.takes_pointers) {}
  UiRect& operator=(const UiRect&) = delete;
  ~UiRect() override;

  Rect rect;      // screen pixels, origin bottom left
  int layer = 0;  // higher is in front; equal layers: the later enabled is in front
  bool takes_pointers = true;
  // Where a text on the object sits across the rectangle: 0 at the left, 0.5 centred.
  float text_align = 0.5f;

  void OnEnable() override;
  void OnDisable() override;

  bool Contains(Vec2 p) const {
    return p.x >= rect.x && p.x < rect.x + rect.width && p.y >= rect.y &&
           p.y < rect.y + rect.height;
  }
  // The topmost enabled rectangle that takes pointers at p, or nullptr.
  static UiRect* TopmostAt(Vec2 p);
  static bool HitsControl(Vec2 p) { return TopmostAt(p) != nullptr; }

 private:
  void Unregister();
  Context* registered_in_ = nullptr;  // the game whose list holds this rectangle
  static inline PerGame<std::vector<UiRect*>> enabled_;
};

// The interface input module: one per scene. Every frame it compares the touches with its
// pointer records and sends the events. The records are a pool that never shrinks: a lifted
// pointer's record is marked free and the next new pointer takes the first free one, so a
// frame allocates nothing once the pool has grown to the most fingers seen at once.
class EventSystem final : public ComponentBase<EventSystem> {
 public:
  struct PointerRecord {
    // A free record is told apart by this flag, never by its id: every int is a real pointer
    // id (the mouse's is Input::kMousePointer).
    bool in_use = false;
    int pointer_id = 0;
    Vec2 position;
    Vec2 press_position;
    GameObject* hovered = nullptr;  // control under the pointer
    GameObject* pressed = nullptr;  // control the pointer went down on
  };

  EventSystem() { records_.reserve(kInitialRecords); }

  void Update() override { Process(); }
  // No events while the application is in the background; fingers lifted meanwhile are
  // released when it comes back.
  void OnApplicationPause(bool paused) override { paused_ = paused; }

  // Sends the events of the touches' changes since the last call.
  void Process();

  const std::vector<PointerRecord>& records() const { return records_; }

 private:
  static constexpr std::size_t kInitialRecords = 10;
  PointerRecord* Find(int pointer_id);
  PointerRecord& Take(int pointer_id);
  void Release(PointerRecord& record);

  std::vector<PointerRecord> records_;
  bool paused_ = false;
};

}  // namespace engine
