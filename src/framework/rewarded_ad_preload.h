// Keeps a rewarded ad loaded while the ads run, so the hint button has one to offer.
#pragma once

#include "engine/component.h"

namespace aquaturn {

// The hint button takes taps only while a rewarded ad is ready, and the mediation loads one
// only when asked: without this nothing would ever ask, and the button would spin for good.
// Once the ads are initialised it asks for one load whenever no rewarded ad is ready (at the
// start, and again after each one is shown); failed loads are retried by the mediation itself.
class RewardedAdPreload final : public engine::ComponentBase<RewardedAdPreload> {
 public:
  void Update() override;

 private:
  bool asked_ = false;  // a load was asked for and no ad has been ready since
};

}  // namespace aquaturn
