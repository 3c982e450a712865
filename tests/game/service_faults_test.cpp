// Whatever the outside services do, a won level moves on: every misbehaviour of the local
// services, played through a win that asks for an interstitial.
#include "engine/audio.h"
#include "framework/services_fixture.h"

namespace aquaturn::testing {
namespace {

struct Fault {
  const char* what;
  std::function<void(ServiceSettings&)> apply;
  bool shows = true;  // an ad is on screen after the win
};

class ServiceFaultsTest : public ServicesTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(ServiceFaultsTest, AWonLevelLoadsTheNextWithinSixSeconds) {
  ServiceSettings s = LocalAds();
  GetParam().apply(s);
  StartServices(s, {{"Level", 4}}, {kOneTapRow, kOneTapRow, kOneTapRow, kOneTapRow, kOneTapRow});
  RunUntil(6.0);  // the services had time to start (or fail to)
  board()._completion._last_time_interstitial_ad_shown =
      -100;  // the interstitial rule lets this win ask
  engine::LogRecorder log;
  Events();
  Tap(0, 0);
  double won_at = -1;
  while (engine::Time::time() < 60 && store().GetInt("Level") == 4) {
    Frames(1);
    if (won_at < 0 && board()._completion._win_status == WinStatus::Win)
      won_at = engine::Time::time();
  }
  ASSERT_GE(won_at, 0) << "the level was not won";
  EXPECT_EQ(store().GetInt("Level"), 5);
  EXPECT_LE(engine::Time::time() - won_at, 6.0) << "from the win to the next level";
  EXPECT_EQ(log.Count("Analytics ShowInterstitialAd"), 1) << "the win asked for an interstitial";
  EXPECT_EQ(Count(Events(), "ads:Show"), GetParam().shows ? 1 : 0);
  Frames(2);
  EXPECT_EQ(engine::Audio::masterVolume(), 1) << "the sound is back";
  EXPECT_FALSE(board()._completion.adIsRunning);
}

INSTANTIATE_TEST_SUITE_P(
    Services, ServiceFaultsTest,
    ::testing::Values(
        Fault{"WellBehaved", [](ServiceSettings&) {}},
        Fault{"NoAdService", [](ServiceSettings& s) { s.ads = "none"; }, false},
        Fault{"InitNever", [](ServiceSettings& s) { s.local.ads.init = "never"; }, false},
        Fault{"InitLate", [](ServiceSettings& s) { s.local.ads.init_seconds = 6.5; }, false},
        Fault{"InitTwice", [](ServiceSettings& s) { s.local.ads.init = "twice"; }},
        Fault{"LoadFails", [](ServiceSettings& s) { s.local.ads.load = "fail"; }, false},
        Fault{"LoadNeverAnswers", [](ServiceSettings& s) { s.local.ads.load = "never"; }, false},
        Fault{"LoadSlow", [](ServiceSettings& s) { s.local.ads.load_seconds = 30; }, false},
        Fault{"ShowFails", [](ServiceSettings& s) { s.local.ads.show = "fail"; }},
        Fault{"ShowNeverCallsBack", [](ServiceSettings& s) { s.local.ads.show = "never"; }},
        Fault{"CloseTwice", [](ServiceSettings& s) { s.local.ads.close = "twice"; }},
        Fault{"CallbacksOnAnotherThread",
              [](ServiceSettings& s) { s.local.callbacks_on_other_thread = true; }},
        Fault{"RevenueOfEveryFormat",
              [](ServiceSettings& s) {
                s.local.ads.revenue = {
                    {"INTER", 0.5}, {"REWARDED", 0.2}, {"BANNER", 0.001}, {"MREC", 0.003}};
              }},
        Fault{"NegativeRevenue",
              [](ServiceSettings& s) {
                s.local.ads.revenue = {{"INTER", -1}};
              }},
        Fault{"DependencyCheckFails",
              [](ServiceSettings& s) { s.local.analytics.dependency_status = 1; }},
        Fault{"DependencyCheckNeverAnswers",
              [](ServiceSettings& s) { s.local.analytics.dependency_seconds = -1; }},
        Fault{"ProgressionThrows",
              [](ServiceSettings& s) { s.local.analytics.progression_throws = true; }},
        Fault{"DeepLinkWithEveryKey",
              [](ServiceSettings& s) {
                s.local.attribution.deep_link = {{"clicked_attribution_link", "1"},
                                                 {"is_first_session", "1"},
                                                 {"ad_network", "facebook"},
                                                 {"campaign_id", "c"},
                                                 {"advertising_id", "0"},
                                                 {"deferred_deeplink_url", "u"},
                                                 {"site_id", "s"}};
              }},
        Fault{"DeepLinkUnknownNetwork",
              [](ServiceSettings& s) {
                s.local.attribution.deep_link = {{"ad_network", "nobody"}};
              }},
        Fault{"DeepLinkNeverAnswers",
              [](ServiceSettings& s) { s.local.attribution.answer_seconds = -1; }},
        Fault{"PlugInAnswersLate",
              [](ServiceSettings& s) {
                s.local.attribution.plugin_network = "google";
                s.local.attribution.plugin_answers_after = 3;
              }},
        Fault{"PlugInAnswersEmpty",
              [](ServiceSettings& s) { s.local.attribution.plugin_network = ""; }},
        Fault{"AttributionOffInTheCountry",
              [](ServiceSettings& s) { s.local.attribution.sim_country = "ir"; }}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace aquaturn::testing
