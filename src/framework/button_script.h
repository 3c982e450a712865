// The one button behaviour of the interface: press animation, click sound, wired actions.
#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/pointer_events.h"

namespace aquaturn {

class ButtonScript : public engine::ComponentBase<ButtonScript>, public engine::PointerHandler {
 public:
  bool _button_down = false;
  bool _interactable = true;
  bool _use_animation = true;
  // true: act on a completed tap (pressed and released on the button); false: act on press.
  bool _invoke_on_release = true;
  bool _play_sound = true;
  // The actions the scene wires to the button, run in order with no arguments.
  std::vector<std::function<void()>> _function;
  bool _is_initialized = false;

  void Awake() override { _is_initialized = true; }

  void OnPointerDown(const engine::PointerEventData& event) override;
  void OnPointerUp(const engine::PointerEventData& event) override;
  void OnPointerClick(const engine::PointerEventData& event) override;
  void OnPointerEnter(const engine::PointerEventData& event) override;
  void OnPointerExit(const engine::PointerEventData& event) override;
  void OnDrag(const engine::PointerEventData& /*event*/) override {}  // taken and ignored

  void SetInteractable(bool interactable);

 protected:
  void ToNormal();
  void ToPressed();
  void Invoke();
};

}  // namespace aquaturn
