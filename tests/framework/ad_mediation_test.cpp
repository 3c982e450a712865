// Ad mediation driven through the local ad service: start-up, interstitials, rewarded ads,
// revenue and the mends for ads that call back twice or never.
#include <cmath>

#include "engine/audio.h"
#include "framework/services_fixture.h"

namespace aquaturn::testing {
namespace {

// Runs ad mediation on the engine's clock against the local ad service and judges it from outside.
// A test picks service settings, starts the services, steps frames to a chosen moment, then
// compares three traces: events drained from the shared event log, numbers in the settings store,
// and counters bumped by the callbacks it passed in. Draining matters: whatever was logged before
// a Take or Events call is gone afterwards, so tests empty the log just before the span they
// measure. Times are mostly taken relative to the current unscaled time, because start-up and
// loading have already used some.
class AdMediationFlowTest : public ServicesTest {
 protected:
  // Local ads that load at once and never load by themselves before a test asks.
  void StartAds(ServiceSettings s = LocalAds()) {
    StartServices(s);
    RunUntil(1.2);  // the SDK says it is initialised after 1 s
    // A failed ASSERT leaves only this helper, not the test that called it, so later failures in
    // the same test may merely follow from this one.
    ASSERT_TRUE(AdMediation::IsInitialized());
  }
  // Runs frames until the interstitial is ready (or 10 s pass).
  void WaitForInterstitial() {
    // The deadline uses unscaled time and ends the loop even when an ad never loads; the assertion
    // after it then reports the missing ad instead of letting the test hang.
    const double end = engine::Time::unscaledTime() + 10;
    while (!AdMediation::InterstitialAdLoaded() && engine::Time::unscaledTime() < end) Frames(1);
    ASSERT_TRUE(AdMediation::InterstitialAdLoaded());
  }
  // The keywords of the interstitial loads among `events`.
  static std::vector<std::string> LoadKeywords(const std::vector<sdk::ServiceEvent>& events) {
    std::vector<std::string> out;
    // Rewarded loads log the same event name, so the format has to be checked as well. Order and
    // duplicates are kept, which lets a caller compare the exact list of loads.
    for (const auto& e : Of(events, "ads")) {
      if (e.name == "Load" && Param(e, "format") == "INTER") out.push_back(Param(e, "keywords"));
    }
    return out;
  }
  // Builds a paid impression in which only the format and the amount vary, so a difference between
  // two cases can come only from those two.
  static sdk::AdInfo Revenue(const std::string& format, double revenue) {
    sdk::AdInfo info;
    info.ad_unit = "unit";
    info.network_name = "LocalAds";
    info.creative_identifier = "c1";
    info.ad_format = format;
    info.placement = "NR";
    info.revenue = revenue;
    return info;
  }
  // The "value" of every event `name` of the event service since the last call.
  static std::vector<double> Values(const std::string& name) {
    std::vector<double> out;
    // Take empties the whole log, not just the events asked for. A second call for another name
    // would therefore see only what was logged after the first.
    for (const auto& e : Of(sdk::EventLog::Take(), "events")) {
      if (e.name == name) out.push_back(std::stod(Param(e, "value")));
    }
    return out;
  }
};

TEST_F(AdMediationFlowTest, WithNoAdServiceEveryShowEndsAtOnceAndNothingIsShown) {
  StartServices(NoAds());
  RunUntil(5.0);
  int calls = 0;
  AdMediation::ShowInterstitialAd([&] { ++calls; });
  int rewarded_end = 0;
  // With no ad service the request must not wait out its limit of 5 s: the end callback is
  // expected before another frame has run.
  AdMediation::ShowRewardedAd(
      1, nullptr, nullptr, [&] { ++rewarded_end; }, 5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(rewarded_end, 1);
  EXPECT_FALSE(AdMediation::IsInitialized());
  EXPECT_FALSE(AdMediation::isRewardedAdReady());
  // rfind with position 0 matches only at the start of the string, so this checks that no event
  // came from the ad service at all, start-up included.
  for (const std::string& e : Events()) EXPECT_NE(e.rfind("ads:", 0), 0u) << e;
}

TEST_F(AdMediationFlowTest, StartUpGivesTheSdkItsKeyUserIdAndUnits) {
  ServiceSettings s = LocalAds();
  s.ad_sdk_key = std::string(86, 'k');
  StartServices(s, {{"UserID_V2", std::string("abcdef123456")}});
  std::vector<sdk::ServiceEvent> ads = Of(sdk::EventLog::Take(), "ads");
  // Guards the fixed indexes below. The order of the start-up events is part of what is tested:
  // key, then user id, then ad units.
  ASSERT_GE(ads.size(), 4u);
  EXPECT_EQ(ads[1].name, "SetSdkKey");
  EXPECT_EQ(Param(ads[1], "length"), "86");
  EXPECT_EQ(Param(ads[2], "user_id"), "V3____3__abcdef123456")
      << "no A/B test, memory class 3, the stored id";
  EXPECT_EQ(Param(ads[3], "ad_units"), "inter-unit,rewarded-unit,banner-unit");
}

// The memory class goes into the ad user id and, when the ad formats follow it, decides which
// of them start: interstitials from class 2, rewarded ads from class 1, the banner always.
TEST_F(AdMediationFlowTest, TheMemoryClassChoosesTheAdFormatsAtItsBoundaries) {
  struct Case {
    int memory_mb;
    int memory_class;
    const char* units;  // started when the formats follow the memory class
  };
  // Each class boundary is tested from both sides: 1126 and 1127 MB, 2150 and 2151, 3174 and 3175.
  // Moving a threshold by a single megabyte fails one of the rows.
  const Case cases[] = {
      {0, 0, "banner-unit"},
      {1126, 0, "banner-unit"},
      {1127, 1, "rewarded-unit,banner-unit"},
      {2150, 1, "rewarded-unit,banner-unit"},
      {2151, 2, "inter-unit,rewarded-unit,banner-unit"},
      {3174, 2, "inter-unit,rewarded-unit,banner-unit"},
      {3175, 3, "inter-unit,rewarded-unit,banner-unit"},
  };
  StartServices(LocalAds(), {{"UserID_V2", std::string("abcdef123456")}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memory_mb);
    EXPECT_EQ(Zovrel::RamBucket(c.memory_mb), c.memory_class);
    // The class is written straight into the shared field and Init is run again, so the services
    // need not restart for each row. The log is emptied in between so that indexes 2 and 3 belong
    // to this Init.
    Zovrel::_ram_bucket = Zovrel::RamBucket(c.memory_mb);
    sdk::EventLog::Take();
    AdMediation::Init(true);
    std::vector<sdk::ServiceEvent> ads = Of(sdk::EventLog::Take(), "ads");
    ASSERT_GE(ads.size(), 4u);
    EXPECT_EQ(Param(ads[2], "user_id"),
              "V3____" + std::to_string(c.memory_class) + "__abcdef123456");
    EXPECT_EQ(Param(ads[3], "ad_units"), c.units);
  }
}

TEST_F(AdMediationFlowTest, ANewUserIdIsTwelveLettersOrDigitsAndKept) {
  StartServices(NoAds());
  const std::string id = store().GetString("UserID_V2");
  ASSERT_EQ(id.size(), 12u);
  for (char c : id) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << id;
  // Asking for the id again must return the stored one; a freshly drawn id would turn the same
  // player into a new user.
  ads().UpdateUserID();
  EXPECT_EQ(ads()._user_id, id);
}

TEST_F(AdMediationFlowTest, InterstitialKeywordsTellHowLongSinceTheLastOne) {
  ServiceSettings s = LocalAds();
  s.local.ads.load = "fail";  // every poll loads again
  StartAds(s);
  RunUntil(19.9);
  // Emptied 0.1 s before the 20 s mark, so the two seconds that follow hold exactly one poll's
  // load. The same window around 40 s shows the section number has risen from 4 to 7 with no ad
  // shown in between.
  sdk::EventLog::Take();
  RunUntil(21.9);
  EXPECT_EQ(LoadKeywords(sdk::EventLog::Take()), (std::vector<std::string>{"section_v1:section4"}));
  RunUntil(39.9);
  sdk::EventLog::Take();
  RunUntil(41.9);
  EXPECT_EQ(LoadKeywords(sdk::EventLog::Take()), (std::vector<std::string>{"section_v1:section7"}));
}

TEST_F(AdMediationFlowTest, TheUpdateAfterACloseReportsRestoresCallsBackThenLoads) {
  ServiceSettings s = LocalAds();
  s.local.ads.show_seconds = 1;
  StartAds(s);
  WaitForInterstitial();
  // A volume other than the full 1 tells a true restore from a plain reset to full.
  engine::Audio::SetMasterVolume(0.8f);
  AdMediation::ShowInterstitialAd([] {
    // The callback writes into the same log as the services, which places it in one sequence with
    // their events and captures the volume at the very moment it runs.
    sdk::EventLog::Record(
        {"game", "callback", {{"volume", std::to_string(engine::Audio::masterVolume())}}});
  });
  EXPECT_EQ(engine::Audio::masterVolume(), 0) << "muted while the ad is on screen";
  RunUntil(engine::Time::unscaledTime() + 0.5);
  sdk::EventLog::Take();
  // The ad stays up for 1 s and 0.5 s have passed, so this span runs to 1.1 s and contains the
  // close with everything that follows from it.
  RunUntil(engine::Time::unscaledTime() + 0.6);
  std::vector<std::string> order;
  std::string volume;
  bool closed = false;
  for (const auto& e : sdk::EventLog::Take()) {
    closed = closed || e.name == "Closed";
    if (!closed) continue;  // a poll's load may come first
    if (e.service == "game") volume = Param(e, "volume");
    // Loads carry their keywords into the comparison: section1 in both shows that the time since
    // the last interstitial was already reset when the loads were requested.
    if (e.name == "Load")
      order.push_back("ads:Load " + Param(e, "keywords"));
    else
      order.push_back(e.service + ":" + e.name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{
                       "ads:Closed", "progression:InterstitialHidden_LocalAds",
                       "events:InterstitialHidden_LocalAds", "game:callback",
                       "ads:Load section_v1:section1", "ads:Load section_v1:section1"}));
  EXPECT_EQ(volume, std::to_string(0.8f)) << "the volume is back before the game's callback runs";
}

TEST_F(AdMediationFlowTest, AShowWhileAnotherIsOnScreenEndsAtOnce) {
  StartAds();
  WaitForInterstitial();
  int first = 0;
  int second = 0;
  AdMediation::ShowInterstitialAd([&] { ++first; });
  AdMediation::ShowInterstitialAd([&] { ++second; });
  EXPECT_EQ(first, 0);
  // The refused request calls back inside the call itself, before any frame, while the first
  // callback stays pending. The check after 3.5 s shows that the refusal did not use up or repeat
  // the first one.
  EXPECT_EQ(second, 1);
  RunUntil(engine::Time::unscaledTime() + 3.5);
  EXPECT_EQ(first, 1);
}

TEST_F(AdMediationFlowTest, AdsThatCallBackTwiceOrNeverStillEndOnce) {
  struct Case {
    const char* what;
    const char* init;
    const char* show;
    const char* close;
    double wait;  // seconds after the show request
    const char* ended_by;
    float close_timeout = 120;  // seconds an ad on screen may take to close
  };
  // Each row breaks one step of an ad's life and names the single event that must end it. In the
  // last row the close limit is cut from 120 s to 10 s, so a wait of 10.5 s is enough; an ad that
  // was displayed but never closed still ends as a display failure.
  const Case cases[] = {
      {"a duplicate close", "once", "ok", "twice", 4, "InterstitialHidden_LocalAds"},
      {"a second initialised callback", "twice", "ok", "once", 4, "InterstitialHidden_LocalAds"},
      {"a show that never calls back", "once", "never", "once", 3.5,
       "InterstitialDisplayedFail_LocalAds"},
      {"a show that fails", "once", "fail", "once", 0.5, "InterstitialDisplayedFail_LocalAds"},
      {"an ad on screen that never closes", "once", "ok", "never", 10.5,
       "InterstitialDisplayedFail_LocalAds", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServiceSettings s = LocalAds();
    s.local.ads.init = c.init;
    s.local.ads.show = c.show;
    s.local.ads.close = c.close;
    s.ad_close_timeout_seconds = c.close_timeout;
    StartAds(s);
    WaitForInterstitial();
    int calls = 0;
    AdMediation::ShowInterstitialAd([&] { ++calls; });
    // Drops the events of start-up, loading and the show request, so the count below covers only
    // the way the ad ended.
    Events();
    RunUntil(engine::Time::unscaledTime() + c.wait);
    std::vector<std::string> events = Events();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine::Audio::masterVolume(), 1) << "the sound is back";
    EXPECT_EQ(Count(events, std::string("progression:") + c.ended_by), 1);
    EXPECT_FALSE(AdMediation::IsInterstitialAdRunning());
  }
}

TEST_F(AdMediationFlowTest, ASecondInitialisedCallbackChangesNothing) {
  ServiceSettings s = LocalAds();
  s.local.ads.init = "twice";
  s.local.ads.show_seconds = 1;
  StartServices(s);
  // Recording starts before the SDK reports itself initialised at about 1 s, so the warning about
  // the second report is caught.
  engine::LogRecorder log;
  RunUntil(2.0);
  EXPECT_TRUE(log.Contains("Ad SDK reported itself initialised again; ignored"));
  // Handlers registered twice would make every later callback run twice. The store checks at the
  // end show the same from the other side: one impression and 0.01 of revenue, not two and 0.02.
  EXPECT_EQ(Count(Events(), "ads:AddInterstitialHandlers"), 1);
  WaitForInterstitial();
  AdMediation::ShowInterstitialAd(nullptr);
  RunUntil(engine::Time::unscaledTime() + 2);
  EXPECT_EQ(store().GetInt("InterstitialsShown"), 1) << "one paid impression counts once";
  EXPECT_NEAR(store().GetFloat("TotalAdRevenue"), 0.01, 1e-6);
}

TEST_F(AdMediationFlowTest, ARewardedAdOverAnInterstitialLeavesTheSoundOnWhenBothClose) {
  ServiceSettings s = LocalAds();
  s.local.ads.show_seconds = 2;
  StartAds(s);
  WaitForInterstitial();
  engine::Audio::SetMasterVolume(0.7f);
  AdMediation::ShowInterstitialAd(nullptr);
  // The interstitial is up from 0 to 2 s and the rewarded ad from about 1 to 3 s, so at 1.5 s both
  // are on screen and the lower one closes first. If the second mute saved the current volume, it
  // would save 0 and leave the game silent once both had closed.
  AdMediation::ShowRewardedAd(1, nullptr, nullptr, nullptr, 10);  // loads in 1 s, shows over it
  RunUntil(engine::Time::unscaledTime() + 1.5);
  EXPECT_TRUE(AdMediation::IsRewardedAdRunning());
  EXPECT_EQ(engine::Audio::masterVolume(), 0);
  RunUntil(engine::Time::unscaledTime() + 4);
  EXPECT_FALSE(AdMediation::IsRewardedAdRunning());
  EXPECT_FALSE(AdMediation::IsInterstitialAdRunning());
  EXPECT_FLOAT_EQ(engine::Audio::masterVolume(), 0.7f);
}

TEST_F(AdMediationFlowTest, ARewardedWaitTimesOutWithoutAReward) {
  ServiceSettings s = LocalAds();
  s.local.ads.load = "never";
  StartAds(s);
  engine::GameObject* indicator = game().engine().scene().root().CreateChild("Waiting");
  indicator->AddComponent<CanvasGroup>();
  indicator->SetActive(false);
  int ends = 0;
  int rewards = 0;
  AdMediation::ShowRewardedAd(
      3, [&](int) { ++rewards; }, indicator, [&] { ++ends; }, 5);
  EXPECT_TRUE(indicator->active_self());
  Events();
  // The limit is 5 s: at 4.9 s nothing may have ended, at 5.1 s everything must have. The pair of
  // checks pins the timeout to that 0.2 s.
  RunUntil(engine::Time::unscaledTime() + 4.9);
  EXPECT_EQ(ends, 0);
  RunUntil(engine::Time::unscaledTime() + 0.2);
  std::vector<std::string> events = Events();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(rewards, 0);
  EXPECT_FALSE(indicator->active_self());
  // One timeout logs two events, a general one and one that carries the requested reward type,
  // here 3.
  EXPECT_EQ(Count(events, "events:WaitForRewardAdFailFalse"), 1);
  EXPECT_EQ(Count(events, "events:WaitForRewardAdFail3False"), 1);
  EXPECT_FALSE(AdMediation::_running_rewarded_ad);
}

TEST_F(AdMediationFlowTest, TheEndOfARewardedAdRunsBeforeItsReward) {
  StartAds();
  std::vector<std::string> order;
  AdMediation::ShowRewardedAd(
      4, [&](int type) { order.push_back("reward " + std::to_string(type)); }, nullptr,
      [&] { order.push_back("end"); }, 10);
  // Long enough for the load and the whole ad. The reward callback gets back the type given in the
  // request, 4, and must run after the end callback.
  RunUntil(engine::Time::unscaledTime() + 5);
  EXPECT_EQ(order, (std::vector<std::string>{"end", "reward 4"}));
  EXPECT_EQ(store().GetInt("RewardedAdsShown"), 1);
}

TEST_F(AdMediationFlowTest, FailedRewardedLoadsRetryAfterTwoFourAndEightSeconds) {
  ServiceSettings s = LocalAds();
  s.local.ads.load = "fail";
  // Failing at once leaves only the retry delay between two loads, so the gaps can be compared
  // directly. The services are started without StartAds because the button must be hidden before
  // the SDK is initialised.
  s.local.ads.load_seconds = 0;
  StartServices(s);
  // The hint button keeps a rewarded ad loading of its own accord: hidden, it leaves the
  // request's loads the only ones.
  game().engine().scene().Find("Canvas/LowerUI/AdButton")->SetActive(false);
  RunUntil(1.2);
  ASSERT_TRUE(AdMediation::IsInitialized());
  AdMediation::ShowRewardedAd(1, nullptr, nullptr, nullptr, 60);
  std::vector<double> loads;
  // The three delays add up to 2 + 4 + 8 = 14 s, so 16 s hold four loads, and the request's own
  // limit of 60 s does not cut them short. The log is drained every frame to give each load the
  // time of its frame.
  const double end = engine::Time::unscaledTime() + 16;
  while (engine::Time::unscaledTime() < end) {
    for (const auto& e : sdk::EventLog::Take()) {
      if (e.name == "Load" && Param(e, "format") == "REWARDED")
        loads.push_back(engine::Time::unscaledTime());
    }
    Frames(1);
  }
  ASSERT_GE(loads.size(), 4u);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(loads[i] - loads[i - 1], std::pow(2.0, i), 0.05) << i;
}

TEST_F(AdMediationFlowTest, RevenueIncrementsCatchUpWithTheTotal) {
  StartServices(NoAds());
  RunUntil(1.0);
  struct Case {
    const char* format;
    double revenue;
    std::vector<double> ad_revenue;
    std::vector<double> google;
  };
  // The rows share one running total, so their order matters. The banner's 0.001 sends no Google
  // event but stays owed: the rewarded ad then reports 0.01 + 0.001 = 0.011. A revenue of 0 leaves
  // nothing to send.
  const Case cases[] = {
      {"INTER", 0.01, {0.01}, {0.01}},
      {"BANNER", 0.001, {0.001}, {}},
      {"REWARDED", 0.01, {0.01}, {0.011}},
      {"INTER", 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.revenue));
    sdk::EventLog::Take();
    ads().OnAdRevenuePaidEvent("unit", Revenue(c.format, c.revenue));
    Frames(1);
    std::vector<sdk::ServiceEvent> events = Of(sdk::EventLog::Take(), "events");
    std::vector<double> ad_revenue, google;
    int impressions = 0;
    for (const auto& e : events) {
      if (e.name == "AdRevenue") ad_revenue.push_back(std::stod(Param(e, "value")));
      if (e.name == "AdRevenueGoogle") google.push_back(std::stod(Param(e, "value")));
      impressions += e.name == "ad_impression";
    }
    EXPECT_EQ(impressions, 1);
    ASSERT_EQ(ad_revenue.size(), c.ad_revenue.size());
    for (std::size_t i = 0; i < ad_revenue.size(); ++i)
      EXPECT_NEAR(ad_revenue[i], c.ad_revenue[i], 1e-6);
    ASSERT_EQ(google.size(), c.google.size());
    for (std::size_t i = 0; i < google.size(); ++i) EXPECT_NEAR(google[i], c.google[i], 1e-6);
  }
  EXPECT_EQ(store().GetInt("InterstitialsShown"), 2)
      << "a revenue of 0 still counts the impression";
}

TEST_F(AdMediationFlowTest, RevenueCountsAsSentOnlyOnceTheServiceHasIt) {
  ServiceSettings s = NoAds();
  // Holds the event service back for 3 s, so both payments are made while nothing can be
  // delivered.
  s.local.analytics.dependency_seconds = 3;
  StartServices(s);
  ads().OnAdRevenuePaidEvent("unit", Revenue("INTER", 0.01));
  Frames(1);
  ads().OnAdRevenuePaidEvent("unit", Revenue("INTER", 0.02));
  Frames(1);
  EXPECT_NEAR(store().GetFloat("TotalAdRevenue"), 0.03, 1e-6) << "the total moves at once";
  EXPECT_EQ(store().GetFloat("AdRevenue_Sent"), 0) << "nothing has reached the service yet";
  sdk::EventLog::Take();
  RunUntil(3.5);
  // The second event must carry 0.02. Working out the increment only from what was already sent
  // would give 0.03 and count the first payment twice.
  std::vector<double> sent = Values("AdRevenue");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NEAR(sent[0], 0.01, 1e-6);
  EXPECT_NEAR(sent[1], 0.02, 1e-6) << "each queued increment reports its own share once";
  EXPECT_NEAR(store().GetFloat("AdRevenue_Sent"), 0.03, 1e-6);
  EXPECT_NEAR(store().GetFloat("AdRevenue_Sent_google"), 0.03, 1e-6);
}

TEST_F(AdMediationFlowTest, ARevenueThatIsNotANumberOrNegativeLeavesTheTotalsAlone) {
  StartServices(NoAds());
  RunUntil(1.0);
  ads().OnAdRevenuePaidEvent("unit", Revenue("INTER", 0.01));
  Frames(1);
  engine::LogRecorder log;
  // Not a number, negative and infinite each take the refusal path. Each is expected to log one
  // warning and still count as an impression, which makes 1 + 3 = 4 interstitials.
  for (double bad : {std::nan(""), -0.5, HUGE_VAL})
    ads().OnAdRevenuePaidEvent("unit", Revenue("INTER", bad));
  Frames(1);
  EXPECT_NEAR(store().GetFloat("TotalAdRevenue"), 0.01, 1e-6);
  EXPECT_NEAR(store().GetFloat("AdRevenue_Sent"), 0.01, 1e-6);
  EXPECT_EQ(log.Mentions("left out of the totals"), 3);
  EXPECT_EQ(store().GetInt("InterstitialsShown"), 4) << "the impressions still count";
}

// Revenues too large for the single-precision totals (1e39 is beyond any float; two of 3e38
// overflow the sum) are left out with a warning, so the stored totals stay finite and the
// store's file stays readable at the next start.
TEST_F(AdMediationFlowTest, ARevenueTheTotalsCannotHoldLeavesThemAlone) {
  StartServices(NoAds());
  RunUntil(1.0);
  struct Case {
    double revenue;
    bool counted;
  };
  // The total carries over from row to row. After 0.01 and 0.02, adding 999999999 rounds to
  // exactly 1e9 in single precision, the most it may hold, so even 100 more is refused. 2e9 fits a
  // float but passes that limit on its own.
  const Case cases[] = {
      {0.01, true}, {1e39, false}, {3e38, false},       {3e38, false},
      {2e9, false}, {0.02, true},  {999999999.0, true}, {100.0, false},  // beyond 1e9 in all
  };
  engine::LogRecorder log;
  double expected = 0;
  int warnings = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.revenue);
    ads().OnAdRevenuePaidEvent("unit", Revenue("INTER", c.revenue));
    Frames(1);
    // Rounds after every step as a single-precision total does; a sum kept in double would drift
    // away from the stored value.
    if (c.counted) expected = static_cast<float>(expected + c.revenue);
    warnings += !c.counted;
    EXPECT_TRUE(std::isfinite(store().GetFloat("TotalAdRevenue")));
    EXPECT_NEAR(store().GetFloat("TotalAdRevenue"), expected, expected * 1e-6);
    EXPECT_LE(store().GetFloat("AdRevenue_Sent"), 1e9f);
    EXPECT_LE(store().GetFloat("AdRevenue_Sent_google"), 1e9f);
    // What the store writes reads back whole.
    engine::MemorySettingsStore back;
    std::string error;
    EXPECT_TRUE(back.FromJson(store().ToJson(), &error)) << error << " " << store().ToJson();
  }
  EXPECT_EQ(log.Mentions("left out of the totals"), warnings);
}

// No writer can put a value in the store that JSON cannot hold.
TEST(SettingsFloatTest, ANonFiniteFloatIsRefusedAndTheOldValueKept) {
  engine::LogRecorder log;
  engine::MemorySettingsStore store;
  store.SetFloat("TotalAdRevenue", 0.5f);
  for (float bad : {HUGE_VALF, -HUGE_VALF, std::nanf("")}) store.SetFloat("TotalAdRevenue", bad);
  EXPECT_EQ(store.GetFloat("TotalAdRevenue"), 0.5f);
  // 0.5 is exact in binary, so the JSON text can be compared letter for letter. Three refused
  // writes give three log lines, one each.
  EXPECT_EQ(store.ToJson(), R"({"TotalAdRevenue":0.5})");
  EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(AdMediationFlowTest, PlacementNamesFollowKnownNetworksOnly) {
  StartServices(NoAds());
  struct Case {
    const char* network;
    const char* placement;
  };
  const Case cases[] = {
      {"NR", "NR"},
      {"facebook", "facebook"},
      {"organic", "organic"},
      {"googleadwords_int", "googleadwords_int"},
      {"Adjust Ads", "Adjust Ads"},
      {"", ""},
      {"LocalAds", "LocalAds"},
      {"somebody", "LocalAds"},
  };
  engine::LogRecorder log;
  for (const Case& c : cases) {
    // The network is set directly in the shared field, so the rows need no install data from a
    // service. Only the last row, a name that is not known, may log the warning, and it must not
    // reach the placement.
    InstallAttribution::_ad_network = c.network;
    AdMediation::UpdatePlacementName();
    EXPECT_EQ(ads()._ad_placement_name, c.placement) << c.network;
  }
  EXPECT_EQ(log.Count("Unknown ad network somebody"), 1);
}

TEST_F(AdMediationFlowTest, TheGoogleIncrementNeedsExactlyGoogleOrAnUnresolvedAllowedCountry) {
  struct Case {
    const char* network;
    const char* country;
    bool google;
  };
  // The match is on the whole name: googleadwords does not count as google. NR counts while the
  // country is still empty and stops counting once it is "in".
  const Case cases[] = {
      {"google", "", true}, {"googleadwords", "", false}, {"NR", "", true},
      {"NR", "in", false},  {"facebook", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.network) + " " + c.country);
    // Services start afresh for each row, so revenue left unsent to Google by one row is not meant
    // to show up in the next.
    StartServices(NoAds());
    RunUntil(1.0);
    InstallAttribution::_ad_network = c.network;
    InstallAttribution::_country_code = c.country;
    sdk::EventLog::Take();
    ads().OnAdRevenuePaidEvent("unit", Revenue("REWARDED", 0.05));
    Frames(1);
    EXPECT_EQ(Values("AdRevenueGoogle").size(), c.google ? 1u : 0u);
  }
}

TEST_F(AdMediationFlowTest, RevenueFromAnotherThreadIsQueuedAndReported) {
  ServiceSettings s = LocalAds();
  // Ad callbacks now arrive off the game's thread. The results must equal the single-threaded
  // ones: one callback, one impression and 0.01 of revenue, neither lost nor doubled.
  s.local.callbacks_on_other_thread = true;
  s.local.ads.show_seconds = 1;
  StartAds(s);
  WaitForInterstitial();
  int calls = 0;
  AdMediation::ShowInterstitialAd([&] { ++calls; });
  RunUntil(engine::Time::unscaledTime() + 2);
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(store().GetFloat("TotalAdRevenue"), 0.01, 1e-6);
  EXPECT_EQ(store().GetInt("InterstitialsShown"), 1);
}

TEST_F(AdMediationFlowTest, TheBannerShowsAtTheBottomAndReportsItsHeight) {
  StartAds();
  AdMediation::LoadBannerAd();
  EXPECT_TRUE(AdMediation::IsBannerOn());
  // The height is a share of the screen, 150 of 1920 units or about 0.078, and is known right
  // after the load call without running a frame.
  EXPECT_NEAR(AdMediation::GetBannerHeightRatio(), 150.0f / 1920.0f, 1e-6);
  AdMediation::UnloadBannerAd();
  EXPECT_FALSE(AdMediation::IsBannerOn());
  // Nothing was drained since the start, so a count of one also shows that start-up alone puts no
  // banner on screen.
  std::vector<std::string> events = Events();
  EXPECT_EQ(Count(events, "ads:ShowBanner"), 1);
  EXPECT_EQ(Count(events, "ads:HideBanner"), 1);
}

}  // namespace
}  // namespace aquaturn::testing
