// Ad mediation: the ad user id, the placement name and the revenue reports.
#include <cmath>
#include <memory>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "framework/ad_mediation.h"
#include "framework/install_attribution.h"
#include "framework/player_services.h"
#include "framework/zovrel.h"

namespace aquaturn {
namespace {

engine::SettingsStore& Store() { return engine::Engine::settings(); }

// The most a player's revenue total may hold, US dollars: far beyond any real player, and far
// inside single precision, so no sum of the totals can overflow.
constexpr double kMaxAdRevenueTotal = 1e9;

}  // namespace

std::uint32_t AdMediation::Hash32(const std::string& text) {
  std::uint32_t h = 2166136261u;  // 32-bit FNV-1a
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

void AdMediation::UpdateUserID() {
  if (Store().HasKey("UserID_V2")) {
    _user_id = Store().GetString("UserID_V2", _user_id);
    return;
  }
  const engine::DeviceInfo& d = engine::Device::info();
  const std::string now = std::to_string(PlayerServices::UtcSeconds());
  const std::string gpu = std::to_string(d.graphics_device_id);
  const std::uint32_t seed1 = Hash32(d.unique_id + d.language + d.model + gpu + now +
                                     std::to_string(PlayerServices::LocalMillisecond()));
  const std::uint32_t seed2 = Hash32(std::to_string(PlayerServices::LocalMillisecond()) + now +
                                     d.unique_id + d.language + d.model + gpu);
  std::string id;
  auto draw = [&id] {
    const int k = ServiceRandom::Range(0, 36);
    id += static_cast<char>(k < 26 ? 'a' + k : '0' + (k - 26));
  };
  ServiceRandom::InitState(seed1);
  for (int i = 0; i < 6; ++i) draw();
  ServiceRandom::InitState(seed2);
  for (int i = 0; i < 6; ++i) draw();
  _user_id = id;
  engine::Log::Info("UID = " + id);
  Store().SetString("UserID_V2", id);
}

void AdMediation::UpdateUserData() {
  UpdateUserID();
  if (Store().HasKey("UserAdNetwork"))
    InstallAttribution::_ad_network = Store().GetString("UserAdNetwork", "NR");
  UpdatePlacementName();
}

void AdMediation::UpdatePlacementName() {
  const std::string& network = InstallAttribution::_ad_network;
  bool known = network.empty() || network.rfind("google", 0) == 0 ||
               network.rfind("Adjust", 0) == 0 || network == kOwnAdNetwork;
  for (const char* n :
       {"supersonic", "applifier", "organic", "tiktok", "snapchat", "facebook", "NR"}) {
    known = known || network == n;
  }
  if (!known) {
    engine::Log::Error("Unknown ad network " + network);
    return;
  }
  if (_ad_mediation) _ad_mediation->_ad_placement_name = network;
}

void AdMediation::OnAdRevenuePaidEventFromUpdate(const sdk::AdInfo& info) {
  const double total = Store().GetFloat("TotalAdRevenue", 0);
  if (!std::isfinite(info.revenue) || info.revenue < 0) {
    // One such record would make the stored total NaN or smaller for good.
    engine::Log::Warning("Ad revenue " + std::to_string(info.revenue) + " of " + info.ad_format +
                         " from " + info.network_name +
                         " is not a revenue; left out of the totals");
  } else if (info.revenue > kMaxAdRevenueTotal - total) {
    // ... and one this large would overflow the single-precision totals.
    engine::Log::Warning("Ad revenue " + std::to_string(info.revenue) + " of " + info.ad_format +
                         " from " + info.network_name +
                         " would take the total beyond 1e9 USD; left out of the totals");
  } else {
    UpdateAdRevenue(info.revenue, info.ad_format);
  }
  using P = sdk::EventParameter;
  auto parameters = std::make_shared<const Zovrel::Parameters>(Zovrel::Parameters{
      P::Text("ad_platform", kAdPlatform), P::Text("ad_source", info.network_name),
      P::Text("ad_unit_name", info.placement), P::Text("ad_format", info.ad_format),
      P::Text("currency", "USD"), P::Number("value", info.revenue),
      P::Text("ad_creative",
              info.ad_format + "_" + info.network_name + "_" + info.creative_identifier)});
  Zovrel::EventAnalyticsLogEvent("ad_impression", parameters);
  if (info.ad_format == "INTER") Zovrel::InterstitialAdAnalytics();
  if (info.ad_format == "REWARDED") Zovrel::RewardedAdAnalytics();
}

void AdMediation::ReportIncrement(const std::shared_ptr<RevenueCounter>& counter, const char* event,
                                  float total) {
  // What is already sent counts once the event service has the event: a failed dependency
  // check or a kill before the flush leaves the amount unsent, to be reported again.
  const float increment = total - Store().GetFloat(counter->sent_key, 0) - counter->pending;
  if (!(increment > 0)) return;
  counter->pending += increment;
  ++counter->in_flight;
  using P = sdk::EventParameter;
  auto parameters = std::make_shared<const Zovrel::Parameters>(
      Zovrel::Parameters{P::Text("currency", "USD"), P::Number("value", increment)});
  std::shared_ptr<RevenueCounter> c = counter;
  Zovrel::EventAnalyticsLogEvent(event, parameters, [c, increment] {
    Store().SetFloat(c->sent_key, Store().GetFloat(c->sent_key, 0) + increment);
    c->pending = --c->in_flight == 0 ? 0 : c->pending - increment;
  });
}

void AdMediation::UpdateAdRevenue(double revenue, const std::string& ad_format) {
  const float total = Store().GetFloat("TotalAdRevenue", 0) + static_cast<float>(revenue);
  Store().SetFloat("TotalAdRevenue", total);
  ReportIncrement(revenue_sent_, "AdRevenue", total);
  const std::string& network = InstallAttribution::_ad_network;
  const bool google_gate =
      network == "google" || (network == "NR" && !InstallAttribution::IsCountryAnalyticsDisabled());
  if (google_gate && (ad_format == "INTER" || ad_format == "REWARDED")) {
    ReportIncrement(revenue_sent_google_, "AdRevenueGoogle", total);
  }
}

}  // namespace aquaturn
