// Haptic impacts gated by the stored vibration choice.
#include "framework/vibrations_control.h"

#include "engine/engine.h"
#include "engine/haptics.h"

namespace aquaturn {

void VibrationsControl::Awake() {
  _vibration_control = this;
  active = engine::Engine::settings().GetInt(PLAYERS_PREF_VIBRATION_ON, 0) == 0;
}

bool VibrationsControl::GetVibrationStatus() {
  return _vibration_control && _vibration_control->active;
}

void VibrationsControl::ActivateVibration(bool on) {
  engine::Engine::settings().SetInt(PLAYERS_PREF_VIBRATION_ON, on ? 0 : 1);
  if (_vibration_control) _vibration_control->active = on;
}

void VibrationsControl::LightVibration() {
  if (GetVibrationStatus()) engine::Haptics::Impact(engine::HapticImpact::kLight);
}

void VibrationsControl::MediumVibration() {
  if (GetVibrationStatus()) engine::Haptics::Impact(engine::HapticImpact::kMedium);
}

void VibrationsControl::HeavyVibration() {
  if (GetVibrationStatus()) engine::Haptics::Impact(engine::HapticImpact::kHeavy);
}

}  // namespace aquaturn
