// Install attribution: country gate, connection, the deferred deep link and the polling.
#include "framework/install_attribution.h"

#include <cctype>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "framework/ad_mediation.h"
#include "framework/player_services.h"
#include "framework/zovrel.h"
#include "sdk/main_thread_queue.h"

namespace aquaturn {

void InstallAttribution::ResetState() {
  _install_attribution = nullptr;
  ATTRIBUTION_API_KEY->clear();
  _country_code->clear();
  _ad_network = _attribution_campaign_id = _site_id = _deeplink_url = _user_lat = "NR";
  _attribution_connected = false;
  _update_user_attribution_data = false;
}

void InstallAttribution::Init() {
  if (PlayerServices::attribution_plugin) PlayerServices::attribution_plugin->Init();
  InitCountryCode();
  ConnectToAttribution();
}

void InstallAttribution::InitCountryCode() {
  if (!_country_code->empty()) return;
  std::optional<std::string> iso =
      PlayerServices::sim ? PlayerServices::sim->CountryIso() : std::nullopt;
  if (!iso) {
    engine::Log::Info("countryIso is null ");
    return;
  }
  _country_code = *iso;
}

bool InstallAttribution::IsCountryAnalyticsDisabled() {
  std::string upper = _country_code;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* off : {"EG", "CN", "IN", "IR"}) {
    if (upper == off) return true;
  }
  return false;
}

void InstallAttribution::ConnectToAttribution() {
  if (IsCountryAnalyticsDisabled()) return;
  if (!PlayerServices::attribution) return;
  PlayerServices::attribution->Connect(ATTRIBUTION_API_KEY);
  std::function<void(sdk::DeepLinkAnswer)> answer = [](sdk::DeepLinkAnswer data) {
    DeferredDeeplinkCallback(data);
  };
  auto deferred = sdk::MainThreadQueue::Deferred(answer);
  PlayerServices::attribution->RequestDeferredDeeplink(
      [deferred](const sdk::DeepLinkAnswer& data) { deferred(data); });
  _attribution_connected = true;
}

std::string InstallAttribution::LimitAdTracking(const std::string& id) {
  for (const char* zeros :
       {"0", "00", "0000", "00000000", "0000000000000000", "00000000000000000000000000000000"}) {
    if (id == zeros) return "1";
  }
  return id.empty() ? "1" : "0";
}

void InstallAttribution::DeferredDeeplinkCallback(const sdk::DeepLinkAnswer& data) {
  const std::string tag = "===> DeferredDeeplinkCallback ---> ";
  auto entry = [&data](const char* key) -> const std::string* {
    auto it = data.find(key);
    return it == data.end() ? nullptr : &it->second;
  };
  if (const std::string* v = entry("clicked_attribution_link"))
    engine::Log::Info(tag + "clicked_attribution_link: " + *v);
  if (const std::string* v = entry("is_first_session"))
    engine::Log::Info(tag + "is_first_session: " + *v);
  if (const std::string* v = entry("ad_network")) {
    engine::Log::Info(tag + "adNetwork: " + *v);
    if (_ad_network->rfind("Adjust", 0) != 0) {
      _ad_network = *v;
      _update_user_attribution_data = true;
    }
  }
  if (const std::string* v = entry("campaign_id")) {
    engine::Log::Info(tag + "campaignId: " + *v);
    _attribution_campaign_id = *v;
    _update_user_attribution_data = true;
  }
  if (const std::string* v = entry("advertising_id")) {
    _user_lat = LimitAdTracking(*v);
    engine::Log::Info(tag + "advertisingId: " + *v);
  }
  if (const std::string* v = entry("deferred_deeplink_url")) {
    engine::Log::Info(tag + "deferredDeeplink: " + *v);
    _deeplink_url = *v;
    _update_user_attribution_data = true;
  }
  if (const std::string* v = entry("site_id")) {
    engine::Log::Info(tag + "site_id: " + *v);
    _site_id = *v;
    _update_user_attribution_data = true;
  }
  AdMediation::UpdatePlacementName();
}

std::optional<std::string> InstallAttribution::GetAttributionAdNetwork() {
  if (!PlayerServices::attribution_plugin) return std::nullopt;
  return PlayerServices::attribution_plugin->GetAttributionAdNetwork();
}

void InstallAttribution::UpdateAttributionAdNetwork() {
  if (PlayerServices::attribution_plugin)
    PlayerServices::attribution_plugin->UpdateAttributionAdNetwork(ATTRIBUTION_API_KEY);
}

void InstallAttribution::GetAttribution() {
  if (_ad_network != "NR" || !_attribution_connected) return;
  const float now = engine::Time::time();
  if (now - _last_time_called_attribution < _seconds_to_get_attribution) return;
  _last_time_called_attribution = now;
  // An empty answer is no answer: stored as the network it would end the polling for good.
  std::optional<std::string> network = GetAttributionAdNetwork();
  _ad_network = network && !network->empty() ? *network : "NR";
  engine::Log::Info("GetAttribution " + _ad_network);
  if (_ad_network != "NR") {
    AdMediation::UpdatePlacementName();
    _update_user_attribution_data = true;
  } else {
    UpdateAttributionAdNetwork();
    _seconds_to_get_attribution *= 1.5f;
  }
}

void InstallAttribution::Update() {
  GetAttribution();
  if (!_update_user_attribution_data) return;
  AdMediation::UpdatePlacementName();
  auto& store = engine::Engine::settings();
  if (_ad_network != "NR") {
    store.SetString("UserAdNetwork", _ad_network);
    Zovrel::Analytics("AttributionChange_" + _ad_network, true);
  }
  auto keep = [&store](const char* key, const std::string& value) {
    if (value != "NR") store.SetString(key, value);
  };
  keep("UserDeeplinkURL", _deeplink_url);
  keep("UserSiteID", _site_id);
  keep("AttributionCampaignID", _attribution_campaign_id);
  keep("UserLAT", _user_lat);
  _update_user_attribution_data = false;
}

void InstallAttribution::OnApplicationPause(bool paused) {
  if (!paused) ConnectToAttribution();
}

}  // namespace aquaturn
