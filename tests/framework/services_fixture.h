// Test fixture: the real game, headless, with the player services configured by the test.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/log.h"
#include "framework/ad_mediation.h"
#include "framework/install_attribution.h"
#include "framework/player_services.h"
#include "framework/zovrel.h"
#include "game/board_fixture.h"
#include "sdk/event_log.h"

namespace aquaturn::testing {

// A board that is never won: a bowl no water reaches.
inline const std::string kOpenBoard = Layout({Piece(3, -1.25f, 0, 0), Piece(1, 1.25f, 0, 180)});

class ServicesTest : public BoardTest {
 protected:
  // The build's settings with the local test ads switched on and quick answers.
  static ServiceSettings LocalAds() {
    ServiceSettings s;
    s.ads = "local";
    s.interstitial_ad_unit = "inter-unit";
    s.rewarded_ad_unit = "rewarded-unit";
    s.banner_ad_unit = "banner-unit";
    return s;
  }
  static ServiceSettings NoAds() { return ServiceSettings{}; }

  // Starts the game with `services`, the store holding `stored` first.
  void StartServices(const ServiceSettings& services,
                     const std::map<std::string, engine::SettingsStore::Value>& stored = {},
                     const std::vector<std::string>& layouts = {kOpenBoard}) {
    game_.reset();  // the old game's teardown must not undo the new one's wiring
    data_ = FixtureData(layouts);
    data_.build.services = services;
    game_ = HeadlessGame::Create(data_, HeadlessGame::Options{});
    for (const auto& [key, value] : stored) {
      if (const int* i = std::get_if<int>(&value)) game_->settings().SetInt(key, *i);
      if (const float* f = std::get_if<float>(&value)) game_->settings().SetFloat(key, *f);
      if (const std::string* s = std::get_if<std::string>(&value))
        game_->settings().SetString(key, *s);
    }
    game_->Start();
  }

  AdMediation& ads() { return *AdMediation::_ad_mediation; }
  engine::SettingsStore& store() { return game_->settings(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) game_->Frame();
  }
  // A tap at screen point `at`, held for a few frames, with frames after it for the services.
  void TapScreen(engine::Vec2 at) {
    engine::Input::TouchDown(7, at);
    Frames(3);
    engine::Input::TouchUp(7);
    Frames(3);
  }
  void TapControl(const std::string& path) { TapScreen(Middle(RectOf(*game_, path))); }
  // Runs frames until unscaled time `t`.
  void RunUntil(double t) {
    while (engine::Time::unscaledTime() < t - 1e-6) game_->Frame();
  }
  // "service:name" of the events recorded since the last call.
  static std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const auto& e : sdk::EventLog::Take()) out.push_back(e.service + ":" + e.name);
    return out;
  }
  // The named events of one service since the last call, with their parameters.
  static std::vector<sdk::ServiceEvent> Of(const std::vector<sdk::ServiceEvent>& all,
                                           const std::string& service) {
    std::vector<sdk::ServiceEvent> out;
    for (const auto& e : all) {
      if (e.service == service) out.push_back(e);
    }
    return out;
  }
  static std::string Param(const sdk::ServiceEvent& e, const std::string& key) {
    for (const auto& [k, v] : e.parameters) {
      if (k == key) return v;
    }
    return "<none>";
  }
  static int Count(const std::vector<std::string>& events, const std::string& name) {
    return static_cast<int>(std::count(events.begin(), events.end(), name));
  }
  // Makes this player a participant of test "Difficulty" with the value 2.
  void JoinDifficultyTest() {
    store().SetInt("ABTest_Difficulty", 2);
    store().SetInt("ABTest_Difficulty_tester", 1);
    store().SetInt("ABTestInitialized", 1);
    std::vector<int> values{1, 2, 3};
    Zovrel::InitABTestValues("Difficulty", &values, nullptr);
  }
};

}  // namespace aquaturn::testing
