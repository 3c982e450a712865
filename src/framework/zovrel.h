// The analytics hub: level, ad-milestone and retention reports to the two analytics services,
// the queue that holds events until the event service is ready, A/B tests, the safe area.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "sdk/services.h"

namespace aquaturn {

// The layout size of an interface object that the safe area shrinks.
class UiSizeDelta final : public engine::ComponentBase<UiSizeDelta> {
 public:
  engine::Vec2 sizeDelta;
};

class Zovrel final : public engine::ComponentBase<Zovrel> {
 public:
  using Parameters = std::vector<sdk::EventParameter>;

  struct QueuedAnalyticsEvent {
    std::string _event_name;
    std::shared_ptr<const Parameters> _parameters;  // null: a bare event
    std::function<void()> _on_sent;                 // runs once the service has the event
  };

  static inline engine::PerGame<Zovrel*> _zovrel{nullptr};

  // Memory class 0..3 of the device.
  static inline engine::PerGame<int> _ram_bucket{0};
  static inline engine::PerGame<bool> _event_analytics_available{false};
  static inline engine::PerGame<bool> _run_on_event_analytics_available{false};
  // Events waiting for the event service; none until EventAnalyticsInit.
  static inline engine::PerGame<std::optional<std::vector<QueuedAnalyticsEvent>>>
      _event_analytics_events_to_call;
  // A/B tests of this run; none when no test is configured.
  static inline engine::PerGame<std::optional<std::vector<std::string>>> _ab_test_keys;
  static inline engine::PerGame<std::map<std::string, int>> _ab_test_keys_default_values;

  // Safe area: the last one acted upon, the canvas (with its scaler's reference width in
  // canvas units) and the objects shrunk by the unsafe band at the top.
  engine::Rect _safe_area;
  engine::GameObject* _canvas = nullptr;
  float _canvas_reference_width = 1080;
  std::vector<engine::GameObject*> _ui_safe_zone_objects;

  void Awake() override { _zovrel = this; }
  void Update() override;

  static void Init(const std::string& ab_test_name, const std::vector<int>* ab_test_values,
                   const std::vector<float>* ab_test_odds, bool init_by_ram_group);
  static void Init1(const std::string& ab_test_name, const std::vector<int>* ab_test_values,
                    const std::vector<float>* ab_test_odds);
  static void Init2();
  static void Init3(bool init_by_ram_group);
  static int RamBucket(int memory_mb);

  static void EventAnalyticsInit();
  // Sends, or queues until the event service is ready; `on_sent` runs when it is sent.
  static void EventAnalyticsLogEvent(const std::string& name,
                                     std::shared_ptr<const Parameters> parameters,
                                     std::function<void()> on_sent = nullptr);

  // A progression event, and with `flag` also a bare event for the event service.
  static void Analytics(const std::string& event_name, bool flag);
  static void Analytics(const std::string& event_name, int score);
  static void Analytics(const std::string& event_name, const std::string& type);
  static void Analytics(const std::string& event_name, const std::string& type, int score);

  // Each is sent at most once per level number: the store keeps the highest level sent.
  static void StartedLevelAnalytics(int level);
  static void FinishedLevelAnalytics(int level);
  static void InterstitialAdAnalytics();
  static void RewardedAdAnalytics();
  static void CheckRetention();
  static bool ArrayHasKey(const std::vector<int>& array, int key);
  static const std::vector<int>& FirstMilestones();
  static const std::vector<int>& SecondMilestones();

  // A/B tests.
  static void InitABTestValues(const std::string& key, const std::vector<int>* values,
                               const std::vector<float>* odds);
  static void InitABTest(const std::string& key, const std::vector<int>* values,
                         const std::vector<float>* odds);
  // Index drawn for a uniform number `r` in [0, 1]: odds are tried in order, the rest of the
  // probability goes to the first value.
  static int DrawIndex(const std::vector<float>& odds, float r);
  static int ABTestValue(const std::string& key);
  static void ABTestAnaltyics(const std::string& text);

  void HandleSafeArea();

  // Forgets the class-wide state of a run.
  static void ResetState();

 private:
  static void SendEvent(const QueuedAnalyticsEvent& event);
  static inline engine::PerGame<std::string> cached_key_;
  static inline engine::PerGame<std::string> cached_value_key_;
  static inline engine::PerGame<std::string> cached_tester_key_;
};

}  // namespace aquaturn
