// Haptic feedback of the studio's games, and the stored vibration on/off choice.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/context.h"

namespace aquaturn {

class VibrationsControl final : public engine::ComponentBase<VibrationsControl> {
 public:
  static inline engine::PerGame<VibrationsControl*> _vibration_control{nullptr};
  static inline const std::string PLAYERS_PREF_VIBRATION_ON = "VibrationOn";

  bool active = true;

  void Awake() override;

  static bool GetVibrationStatus();
  // Stores 0 under "VibrationOn" for on and 1 for off (inverted, as stored by earlier versions).
  static void ActivateVibration(bool active);
  static void LightVibration();
  static void MediumVibration();
  static void HeavyVibration();
};

}  // namespace aquaturn
