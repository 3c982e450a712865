// What a state line shows of the player services beyond their event log.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/settings_store.h"

namespace aquaturn::tools {

// The test ad on screen, {"format": "INTER", "label": "Test ad: interstitial"}, or null.
nlohmann::json AdPlaceholderJson();

// The A/B draw of this run, one entry per test in set-up order: {"key": "Difficulty",
// "value": 2, "tester": true} (the value the player uses, and whether the player takes part);
// null when no test runs.
nlohmann::json AbTestJson(const engine::SettingsStore& settings);

}  // namespace aquaturn::tools
