// Ad mediation client. For now: interstitial requests that answer at once with "none shown".
#pragma once

#include <functional>

#include "engine/component.h"

namespace aquaturn {

using EndInterstitialAdFunction = std::function<void()>;

// The full client (SDK start-up, loading, rewarded ads, banner, revenue) comes with the player
// services. Until then an interstitial request is recorded and its end callback runs at once,
// exactly as the real client answers when it has no advertisement loaded.
class AdMediation final : public engine::ComponentBase<AdMediation> {
 public:
  static inline AdMediation* _ad_mediation = nullptr;

  void Awake() override { _ad_mediation = this; }

  static void Init();
  static void ShowInterstitialAd(const EndInterstitialAdFunction& end_interstitial_ad_function);
  static bool isRewardedAdReady();
  int interstitial_requests() const { return interstitial_requests_; }

 private:
  int interstitial_requests_ = 0;
};

}  // namespace aquaturn
