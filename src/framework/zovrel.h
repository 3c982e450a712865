// Analytics hub. For now: level start and finish reports with their high-water marks, and
// named events; A/B tests, retention days and the two services' queues come later.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"

namespace aquaturn {

class Zovrel final : public engine::ComponentBase<Zovrel> {
 public:
  static inline Zovrel* _zovrel = nullptr;
  void Awake() override { _zovrel = this; }

  // Starts the hub; with the game's arguments (no A/B test) it also starts the ad mediation.
  static void Init(const std::string& ab_test_name, const std::vector<std::string>* ab_test_values,
                   const std::vector<int>* ab_test_odds, bool init_by_ram_group);
  // Each is sent at most once per level number: the store keeps the highest level sent.
  static void StartedLevelAnalytics(int level);
  static void FinishedLevelAnalytics(int level);
  // A progression event, and also an event for the event service when `flag` is set.
  static void Analytics(const std::string& event_name, bool flag);
};

}  // namespace aquaturn
