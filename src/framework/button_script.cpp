// Button events: when the press animation switches, when the click sounds, when actions run.
#include "framework/button_script.h"

#include "engine/game_object.h"
#include "engine/render_components.h"
#include "framework/sound_blaster.h"

namespace aquaturn {

void ButtonScript::OnPointerDown(const engine::PointerEventData&) {
  _button_down = true;
  if (!_interactable) return;
  if (_play_sound && !_invoke_on_release) SoundBlaster::Play(SoundBlaster::ButtonCLick);
  if (_use_animation) ToPressed();
  if (!_invoke_on_release) Invoke();
}

void ButtonScript::OnPointerUp(const engine::PointerEventData&) {
  _button_down = false;
  if (_use_animation) ToNormal();
  // The release click does not ask whether the button is interactable.
  if (_play_sound && _invoke_on_release) SoundBlaster::Play(SoundBlaster::ButtonCLick);
}

void ButtonScript::OnPointerClick(const engine::PointerEventData&) {
  if (_interactable && _invoke_on_release) Invoke();
}

void ButtonScript::OnPointerEnter(const engine::PointerEventData&) {
  if (_button_down && _interactable && _use_animation) ToPressed();
}

void ButtonScript::OnPointerExit(const engine::PointerEventData&) {
  if (_use_animation) ToNormal();
}

void ButtonScript::SetInteractable(bool interactable) {
  _interactable = interactable;
  if (_is_initialized && !interactable && _use_animation) ToNormal();
}

void ButtonScript::ToNormal() {
  if (auto* animator = game_object()->GetComponent<engine::Animator>()) {
    animator->ResetTrigger("Pressed");
    animator->SetTrigger("Normal");
  }
}

void ButtonScript::ToPressed() {
  if (auto* animator = game_object()->GetComponent<engine::Animator>()) {
    animator->ResetTrigger("Normal");
    animator->SetTrigger("Pressed");
  }
}

void ButtonScript::Invoke() {
  // A copy: an action may rewire the button it was called from.
  const auto actions = _function;
  for (const auto& action : actions) {
    if (action) action();
  }
}

}  // namespace aquaturn
