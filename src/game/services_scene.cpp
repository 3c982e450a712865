// Building the player services into the game scene.
#include "game/services_scene.h"

#include <memory>

#include "framework/ad_mediation.h"
#include "framework/install_attribution.h"
#include "framework/notification_controller.h"
#include "framework/player_services.h"
#include "framework/zovrel.h"

namespace aquaturn {

void BuildServiceObjects(engine::GameObject& root, const ServiceSettings& settings) {
  auto local = std::make_shared<sdk::LocalServices>(settings.local, settings.ads == "local");
  PlayerServices::progression = &local->progression;
  PlayerServices::events = &local->events;
  PlayerServices::ads = local->ads.get();
  PlayerServices::attribution = &local->attribution;
  PlayerServices::attribution_plugin = &local->attribution_plugin;
  PlayerServices::sim = &local->sim;
  PlayerServices::notifications = &local->notifications;
  InstallAttribution::ATTRIBUTION_API_KEY = settings.attribution_api_key;

  // The pump comes first: each frame the callbacks reach the game before the services'
  // own frame work reads what they set.
  root.CreateChild("Services")->AddComponent<ServicesPump>()->_local = local;
  auto* hub = root.CreateChild("Zovrel")->AddComponent<Zovrel>();
  hub->_canvas = root.Find("Canvas");
  if (engine::GameObject* upper = hub->_canvas ? hub->_canvas->Find("UpperUI") : nullptr) {
    hub->_ui_safe_zone_objects.push_back(upper);  // the level label stays below the notch
  }
  auto* ads = root.CreateChild("AdMediation")->AddComponent<AdMediation>();
  ads->_android_interstitial_ad_uid = settings.interstitial_ad_unit;
  ads->_android_rewarded_ad_uid = settings.rewarded_ad_unit;
  ads->_android_banner_ad_uid = settings.banner_ad_unit;
  ads->_sdk_key = settings.ad_sdk_key;
  ads->_ad_display_timeout_seconds = settings.ad_display_timeout_seconds;
  ads->_ad_close_timeout_seconds = settings.ad_close_timeout_seconds;
  root.CreateChild("InstallAttribution")->AddComponent<InstallAttribution>();
  root.CreateChild("NotificationController")->AddComponent<NotificationController>();
}

}  // namespace aquaturn
