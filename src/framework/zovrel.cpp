// The analytics hub: start-up, the event queue, progression events, levels, ad milestones,
// retention and the safe area.
#include "framework/zovrel.h"

#include <climits>
#include <cstdlib>
#include <exception>

#include "engine/engine.h"
#include "engine/log.h"
#include "framework/ad_mediation.h"
#include "framework/player_services.h"
#include "sdk/main_thread_queue.h"

namespace aquaturn {
namespace {

engine::SettingsStore& Store() { return engine::Engine::settings(); }

// "FirstTimeRecorded" holds whole seconds since 1970. It was always a stored integer; a time
// past 2038 no longer fits one and is stored as its decimal text instead, so existing
// installations keep their first-start time and later ones do not overflow.
std::int64_t ReadSeconds(const std::string& key) {
  auto it = Store().values().find(key);
  if (it == Store().values().end()) return 0;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  if (const std::string* s = std::get_if<std::string>(&it->second))
    return std::strtoll(s->c_str(), nullptr, 10);
  return 0;
}

void WriteSeconds(const std::string& key, std::int64_t seconds) {
  if (seconds >= INT_MIN && seconds <= INT_MAX) {
    Store().SetInt(key, static_cast<int>(seconds));
  } else {
    Store().SetString(key, std::to_string(seconds));
  }
}

template <class Send>
void Guarded(Send send) {
  try {
    send();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("AnalyticsException ") + e.what());
  } catch (...) {
    engine::Log::Error("AnalyticsException unknown");
  }
}

}  // namespace

void Zovrel::ResetState() {
  _zovrel = nullptr;
  _ram_bucket = 0;
  _event_analytics_available = false;
  _run_on_event_analytics_available = false;
  _event_analytics_events_to_call.get().reset();
  _ab_test_keys.get().reset();
  _ab_test_keys_default_values->clear();
  cached_key_->clear();
  cached_value_key_->clear();
  cached_tester_key_->clear();
}

int Zovrel::RamBucket(int memory_mb) {
  if (memory_mb >= 3175) return 3;
  if (memory_mb >= 2151) return 2;
  if (memory_mb >= 1127) return 1;
  return 0;
}

void Zovrel::Init(const std::string& ab_test_name, const std::vector<int>* ab_test_values,
                  const std::vector<float>* ab_test_odds, bool init_by_ram_group) {
  Init1(ab_test_name, ab_test_values, ab_test_odds);
  Init2();
  Init3(init_by_ram_group);
}

void Zovrel::Init1(const std::string& ab_test_name, const std::vector<int>* ab_test_values,
                   const std::vector<float>* ab_test_odds) {
  _ram_bucket = RamBucket(engine::Device::info().memory_mb);
  InitABTestValues(ab_test_name, ab_test_values, ab_test_odds);
}

void Zovrel::Init2() {
  if (PlayerServices::progression) Guarded([] { PlayerServices::progression->Initialize(); });
  EventAnalyticsInit();
}

void Zovrel::Init3(bool init_by_ram_group) { AdMediation::Init(init_by_ram_group); }

void Zovrel::EventAnalyticsInit() {
  _event_analytics_available = false;
  _run_on_event_analytics_available = false;
  _event_analytics_events_to_call.get().emplace();
  _event_analytics_events_to_call->reserve(10);
  if (!PlayerServices::events) return;  // no event service: everything stays queued
  std::function<void(int)> done = [](int status) {
    if (status != 0) {
      engine::Log::Error("Could not resolve all event analytics dependencies: " +
                         std::to_string(status));
      return;
    }
    _event_analytics_available = true;
    _run_on_event_analytics_available = true;
  };
  PlayerServices::events->CheckAndFixDependencies(sdk::MainThreadQueue::Deferred(done));
}

void Zovrel::SendEvent(const QueuedAnalyticsEvent& event) {
  Guarded([&] { PlayerServices::events->LogEvent(event._event_name, event._parameters.get()); });
  if (event._on_sent) event._on_sent();
}

void Zovrel::EventAnalyticsLogEvent(const std::string& name,
                                    std::shared_ptr<const Parameters> parameters,
                                    std::function<void()> on_sent) {
  if (_event_analytics_available && PlayerServices::events) {
    std::vector<QueuedAnalyticsEvent> queued;
    if (_event_analytics_events_to_call) queued.swap(*_event_analytics_events_to_call);
    for (const QueuedAnalyticsEvent& e : queued) SendEvent(e);
    if (!name.empty()) SendEvent({name, std::move(parameters), std::move(on_sent)});
    return;
  }
  if (!_event_analytics_events_to_call) {
    engine::Log::Error("InitEventAnalytics first plz");
    return;
  }
  _event_analytics_events_to_call->push_back({name, std::move(parameters), std::move(on_sent)});
}

void Zovrel::Analytics(const std::string& event_name, bool flag) {
  engine::Log::Info("Analytics " + event_name);
  Guarded([&] {
    if (PlayerServices::progression)
      PlayerServices::progression->AddProgressionEvent(event_name, "", std::nullopt);
    if (flag) EventAnalyticsLogEvent(event_name, nullptr);
  });
}

void Zovrel::Analytics(const std::string& event_name, int score) {
  engine::Log::Info("Analytics " + event_name + ", " + std::to_string(score));
  Guarded([&] {
    if (PlayerServices::progression)
      PlayerServices::progression->AddProgressionEvent(event_name, "", score);
  });
}

void Zovrel::Analytics(const std::string& event_name, const std::string& type) {
  engine::Log::Info("Analytics " + event_name + ", " + type);
  Guarded([&] {
    if (PlayerServices::progression)
      PlayerServices::progression->AddProgressionEvent(event_name, type, std::nullopt);
  });
}

void Zovrel::Analytics(const std::string& event_name, const std::string& type, int score) {
  engine::Log::Info("Analytics " + event_name + ", " + type);
  Guarded([&] {
    if (PlayerServices::progression)
      PlayerServices::progression->AddProgressionEvent(event_name, type, score);
  });
}

void Zovrel::StartedLevelAnalytics(int level) {
  if (Store().GetInt("StartedLevelAnalytics", 0) >= level) return;
  ABTestAnaltyics("LevelStarted" + std::to_string(level));
  Store().SetInt("StartedLevelAnalytics", level);
}

void Zovrel::FinishedLevelAnalytics(int level) {
  if (Store().GetInt("FinishedLevelAnalytics", 0) >= level) return;
  StartedLevelAnalytics(level);  // a finish is never reported without its start
  ABTestAnaltyics("LevelFinished" + std::to_string(level));
  Store().SetInt("FinishedLevelAnalytics", level);
}

bool Zovrel::ArrayHasKey(const std::vector<int>& array, int key) {
  for (int v : array) {
    if (v == key) return true;
  }
  return false;
}

const std::vector<int>& Zovrel::FirstMilestones() {
  static const std::vector<int> list{5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
  return list;
}

const std::vector<int>& Zovrel::SecondMilestones() {
  static const std::vector<int> list = [] {
    std::vector<int> l;
    for (int n = 1; n <= 20; ++n) l.push_back(n);
    for (int n = 22; n <= 40; n += 2) l.push_back(n);
    for (int n = 43; n <= 67; n += 3) l.push_back(n);
    for (int n = 60; n <= 100; n += 4) l.push_back(n);
    return l;
  }();
  return list;
}

void Zovrel::InterstitialAdAnalytics() {
  const int n = Store().GetInt("InterstitialsShown", 0) + 1;
  Store().SetInt("InterstitialsShown", n);
  if (ArrayHasKey(FirstMilestones(), n)) Analytics("InterstitialsShown" + std::to_string(n), true);
  if (ArrayHasKey(SecondMilestones(), n)) ABTestAnaltyics("InterstitialsShown" + std::to_string(n));
}

void Zovrel::RewardedAdAnalytics() {
  const int n = Store().GetInt("RewardedAdsShown", 0) + 1;
  Store().SetInt("RewardedAdsShown", n);
  if (ArrayHasKey(SecondMilestones(), n)) {
    Analytics("RewardedAdsShown" + std::to_string(n), true);
    ABTestAnaltyics("RewardedAdsShown" + std::to_string(n));
  }
}

void Zovrel::CheckRetention() {
  // 64-bit seconds: a 32-bit count runs out in January 2038.
  const std::int64_t now = PlayerServices::UtcSeconds();
  if (now == 0) return;
  const std::int64_t first = ReadSeconds("FirstTimeRecorded");
  if (first == 0) {
    WriteSeconds("FirstTimeRecorded", now);
    return;
  }
  const std::int64_t d = now - first;
  constexpr std::int64_t kDay = 86400;
  struct Window {
    int days;
    const char* event;
    const char* marker;
  };
  for (const Window& w : {Window{1, "D1Retention", "SentEventD1Retention"},
                          Window{7, "D7Retention", "SentEventD7Retention"},
                          Window{30, "D30Retention", "SentEventD30Retention"}}) {
    if (d < w.days * kDay + 1 || d > (w.days + 1) * kDay - 1) continue;
    if (Store().HasKey(w.marker)) return;
    ABTestAnaltyics(w.event);
    Store().SetInt(w.marker, 1);
    return;
  }
}

void Zovrel::Update() {
  if (_run_on_event_analytics_available) {
    _run_on_event_analytics_available = false;
    EventAnalyticsLogEvent("", nullptr);
    CheckRetention();
  }
  HandleSafeArea();
}

void Zovrel::HandleSafeArea() {
  const engine::DeviceInfo& device = engine::Device::info();
  const engine::Rect& area = device.safe_area;
  if ((area.x == _safe_area.x && area.y == _safe_area.y && area.width == _safe_area.width &&
       area.height == _safe_area.height) ||
      !_canvas) {
    return;
  }
  if (_ui_safe_zone_objects.empty()) return;
  _safe_area = area;
  const float height = static_cast<float>(device.screen_height);
  const float width = static_cast<float>(device.screen_width);
  const float top = height == 0 ? -2.0f : (height - (area.y + area.height)) / height * -2.0f;
  const float aspect = width == 0 ? 1.0f : height / width;
  for (engine::GameObject* o : _ui_safe_zone_objects) {
    if (!o) continue;
    UiSizeDelta* size = o->GetComponent<UiSizeDelta>();
    if (!size) size = o->AddComponent<UiSizeDelta>();
    size->sizeDelta = {0, top * aspect * _canvas_reference_width};
  }
}

}  // namespace aquaturn
