// What a state line shows of the player services beyond their event log.
#pragma once

#include <nlohmann/json.hpp>

namespace aquaturn::tools {

// The test ad on screen, {"format": "INTER", "label": "Test ad: interstitial"}, or null.
nlohmann::json AdPlaceholderJson();

}  // namespace aquaturn::tools
