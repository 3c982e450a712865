// The build's settings of the player services: which ad service (none, or the local test
// ads), the ad unit ids and keys, the ad time-outs and how the local services behave.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "sdk/local_services.h"

namespace aquaturn {

struct ServiceSettings {
  std::string ads = "none";  // "none": no ad service, the game plays without ads; "local": test ads
  std::string ad_sdk_key;
  std::string interstitial_ad_unit;
  std::string rewarded_ad_unit;
  std::string banner_ad_unit;
  std::string attribution_api_key;
  float ad_display_timeout_seconds = 3;  // an ad not on screen by then has failed to show
  float ad_close_timeout_seconds = 120;  // an ad not closed by then has failed to show
  sdk::LocalServiceBehaviour local;
};

// Reads the optional "services" object of build.json into `out`. Returns "" or one line
// naming the file, the key and the reason; unknown keys are refused, so a typo cannot leave a
// setting at its default unnoticed.
std::string ReadServiceSettings(const nlohmann::json& root, const std::string& path,
                                ServiceSettings* out);

}  // namespace aquaturn
