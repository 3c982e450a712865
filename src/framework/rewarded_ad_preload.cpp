// Asking for the next rewarded ad.
#include "framework/rewarded_ad_preload.h"

#include "framework/ad_mediation.h"

namespace aquaturn {

void RewardedAdPreload::Update() {
  if (!AdMediation::IsInitialized()) return;
  if (AdMediation::isRewardedAdReady()) {
    asked_ = false;
  } else if (!asked_ && !AdMediation::_running_rewarded_ad) {
    asked_ = true;
    AdMediation::LoadRewardedAd();
  }
}

}  // namespace aquaturn
