// The rewarded-ad button: takes taps only while an ad is ready, shows a loading icon otherwise.
#pragma once

#include <functional>

#include "engine/game_object.h"
#include "framework/ad_mediation.h"
#include "framework/button_script.h"

namespace aquaturn {

class AdButtonScript final : public ButtonScript {
 public:
  engine::GameObject* AdIcon = nullptr;       // shown while a rewarded ad is ready
  engine::GameObject* LoadingIcon = nullptr;  // shown while none is
  // Who answers whether an ad is ready; the ad mediation unless a test stands in.
  std::function<bool()> _is_ad_ready = &AdMediation::isRewardedAdReady;

  std::unique_ptr<engine::Component> Clone() const override {
    return std::make_unique<AdButtonScript>(*this);
  }

  // Follows the ad's readiness every frame; the flag is written directly, without the
  // animation reset of SetInteractable.
  void Update() override;
};

}  // namespace aquaturn
