// The install attribution client: which ad network brought the player, with the campaign, the
// site and a deferred deep link; and the SIM country that keeps attribution off in a few
// countries.
#pragma once

#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/context.h"
#include "sdk/services.h"

namespace aquaturn {

// On phones the country is the SIM's. The browser and the desktop have no SIM: their front
// ends give no SIM country, `_country_code` stays empty and the gate lets attribution through
// (a build setting can name a country to try the gate).
class InstallAttribution final : public engine::ComponentBase<InstallAttribution> {
 public:
  static inline engine::PerGame<InstallAttribution*> _install_attribution{nullptr};
  static inline engine::PerGame<std::string> ATTRIBUTION_API_KEY;  // a build setting
  static inline engine::PerGame<std::string> _country_code;
  static inline engine::PerGame<std::string> _ad_network{std::string("NR")};  // "NR": not resolved
  static inline engine::PerGame<std::string> _attribution_campaign_id{std::string("NR")};
  static inline engine::PerGame<std::string> _site_id{std::string("NR")};
  static inline engine::PerGame<std::string> _deeplink_url{std::string("NR")};
  static inline engine::PerGame<std::string> _user_lat{std::string("NR")};
  static inline engine::PerGame<bool> _attribution_connected{false};
  static inline engine::PerGame<bool> _update_user_attribution_data{false};

  float _seconds_to_get_attribution = 5;  // game seconds between two polls; grows by half
  float _last_time_called_attribution = 0;

  void Awake() override { _install_attribution = this; }
  void Update() override;
  void OnApplicationPause(bool paused) override;

  static void Init();
  static void InitCountryCode();
  static bool IsCountryAnalyticsDisabled();
  static void ConnectToAttribution();
  static void DeferredDeeplinkCallback(const sdk::DeepLinkAnswer& data);
  void GetAttribution();
  static std::optional<std::string> GetAttributionAdNetwork();
  static void UpdateAttributionAdNetwork();
  // "1" for an empty advertising id or one made of zeros only (tracking limited), else "0".
  static std::string LimitAdTracking(const std::string& advertising_id);

  static void ResetState();
};

}  // namespace aquaturn
