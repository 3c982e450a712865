// The player services' part of a state line.
#include "run/service_state.h"

#include "framework/zovrel.h"
#include "sdk/local_services.h"

namespace aquaturn::tools {

nlohmann::json AdPlaceholderJson() {
  const sdk::AdPlaceholder::State& ad = sdk::AdPlaceholder::Current();
  if (!ad.visible) return nullptr;
  return {{"format", ad.format}, {"label", ad.label}};
}

nlohmann::json AbTestJson(const engine::SettingsStore& settings) {
  if (!Zovrel::_ab_test_keys) return nullptr;
  nlohmann::json tests = nlohmann::json::array();
  for (const std::string& key : *Zovrel::_ab_test_keys) {
    // Read as ABTestValue reads them, without its log line for a missing value.
    const bool tester = settings.GetInt("ABTest_" + key + "_tester", 0) != 0;
    auto d = Zovrel::_ab_test_keys_default_values->find(key);
    const int value = tester ? settings.GetInt("ABTest_" + key, 0)
                             : (d == Zovrel::_ab_test_keys_default_values->end() ? 0 : d->second);
    tests.push_back({{"key", key}, {"value", value}, {"tester", tester}});
  }
  return tests;
}

}  // namespace aquaturn::tools
