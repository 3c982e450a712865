// The hub's A/B tests: the draw, the participants, the value lookup and the tagged events.
#include <memory>

#include "engine/engine.h"
#include "engine/log.h"
#include "framework/ad_mediation.h"
#include "framework/player_services.h"
#include "framework/zovrel.h"

namespace aquaturn {
namespace {

engine::SettingsStore& Store() { return engine::Engine::settings(); }

}  // namespace

void Zovrel::InitABTestValues(const std::string& key, const std::vector<int>* values,
                              const std::vector<float>* odds) {
  if (!values || key.empty()) {
    _ab_test_keys.get().reset();
    return;
  }
  if (odds && odds->size() > values->size()) {
    // Each odd picks the value at its place; a longer list would pick values that are not there.
    engine::Log::Error("ABTest " + key + " refused: " + std::to_string(odds->size()) +
                       " odds for " + std::to_string(values->size()) + " values");
    _ab_test_keys.get().reset();
    return;
  }
  _ab_test_keys.get().emplace();
  _ab_test_keys_default_values->clear();
  ServiceRandom::InitState(static_cast<std::uint32_t>(PlayerServices::UtcSeconds()));
  InitABTest(key, values, odds);
  if (Store().GetInt("ABTestInitialized", 0) == 0 && !_ab_test_keys->empty()) {
    const std::string& chosen = (*_ab_test_keys)[static_cast<std::size_t>(
        ServiceRandom::Range(0, static_cast<int>(_ab_test_keys->size())))];
    Store().SetInt("ABTest_" + chosen + "_tester", 1);
    engine::Log::Info("ABTest " + chosen + " = " + std::to_string(ABTestValue(chosen)));
  }
  Store().SetInt("ABTestInitialized", 1);
  for (const std::string& k : *_ab_test_keys) {
    if (Store().GetInt("ABTest_" + k + "_tester", 0) == 0) continue;
    AdMediation::SetABTest(k + "_" + std::to_string(ABTestValue(k)));
    AdMediation::UpdatePlacementName();
    break;
  }
}

int Zovrel::DrawIndex(const std::vector<float>& odds, float r) {
  for (std::size_t i = 0; i < odds.size(); ++i) {
    if (r < odds[i]) return static_cast<int>(i);
    r -= odds[i];
  }
  return 0;
}

void Zovrel::InitABTest(const std::string& key, const std::vector<int>* values,
                        const std::vector<float>* odds) {
  if (!values || values->empty()) return;
  _ab_test_keys->push_back(key);
  _ab_test_keys_default_values[key] = values->front();
  if (Store().HasKey("ABTest_" + key)) return;
  const int index = odds ? DrawIndex(*odds, ServiceRandom::Value())
                         : ServiceRandom::Range(0, static_cast<int>(values->size()));
  Store().SetInt("ABTest_" + key, (*values)[static_cast<std::size_t>(index)]);
}

int Zovrel::ABTestValue(const std::string& key) {
  if (key != cached_key_) {
    cached_key_ = key;
    cached_value_key_ = "ABTest_" + key;
    cached_tester_key_ = "ABTest_" + key + "_tester";
  }
  if (!Store().HasKey(cached_value_key_)) engine::Log::Error("Key not available " + key);
  if (Store().GetInt(cached_tester_key_, 0) != 0) return Store().GetInt(cached_value_key_, 0);
  auto d = _ab_test_keys_default_values->find(key);
  return d == _ab_test_keys_default_values->end() ? 0 : d->second;
}

void Zovrel::ABTestAnaltyics(const std::string& text) {
  if (!_ab_test_keys) return;
  for (const std::string& key : *_ab_test_keys) {
    if (Store().GetInt("ABTest_" + key + "_tester", 0) == 0) continue;
    const std::string tag = "ABTest_" + key + "_" + std::to_string(ABTestValue(key));
    Analytics(tag + "_" + text, false);
    auto parameters = std::make_shared<const Parameters>(
        Parameters{sdk::EventParameter::Text("ABTest_Event", text)});
    EventAnalyticsLogEvent(tag, parameters);
  }
}

}  // namespace aquaturn
