// Analytics hub stand-in: level high-water marks and recorded events.
#include "framework/zovrel.h"

#include "engine/engine.h"
#include "framework/ad_mediation.h"
#include "sdk/event_log.h"

namespace aquaturn {

void Zovrel::Init(const std::string& ab_test_name, const std::vector<std::string>*,
                  const std::vector<int>*, bool init_by_ram_group) {
  sdk::EventLog::Record({"analytics", "Init",
                         {{"ab_test", ab_test_name},
                          {"init_by_ram_group", init_by_ram_group ? "true" : "false"}}});
  AdMediation::Init();
}

void Zovrel::StartedLevelAnalytics(int level) {
  auto& store = engine::Engine::settings();
  if (store.GetInt("StartedLevelAnalytics", 0) >= level) return;
  Analytics("LevelStarted" + std::to_string(level), false);
  store.SetInt("StartedLevelAnalytics", level);
}

void Zovrel::FinishedLevelAnalytics(int level) {
  auto& store = engine::Engine::settings();
  if (store.GetInt("FinishedLevelAnalytics", 0) >= level) return;
  StartedLevelAnalytics(level);  // a finish is never reported without its start
  Analytics("LevelFinished" + std::to_string(level), false);
  store.SetInt("FinishedLevelAnalytics", level);
}

void Zovrel::Analytics(const std::string& event_name, bool flag) {
  sdk::EventLog::Record({"progression", event_name, {}});
  if (flag) sdk::EventLog::Record({"events", event_name, {}});
}

}  // namespace aquaturn
