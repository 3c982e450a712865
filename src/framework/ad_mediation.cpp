// Ad mediation stand-in: records requests and answers them at once.
#include "framework/ad_mediation.h"

#include "sdk/event_log.h"

namespace aquaturn {

void AdMediation::Init() { sdk::EventLog::Record({"ads", "Init", {}}); }

void AdMediation::ShowInterstitialAd(const EndInterstitialAdFunction& end_interstitial_ad_function) {
  if (_ad_mediation) ++_ad_mediation->interstitial_requests_;
  sdk::EventLog::Record({"ads", "ShowInterstitialAd", {{"shown", "false"}}});
  if (end_interstitial_ad_function) end_interstitial_ad_function();
}

}  // namespace aquaturn

namespace aquaturn {

// No rewarded ads are loaded yet: the ad button shows its loading icon.
bool AdMediation::isRewardedAdReady() { return false; }

}  // namespace aquaturn
