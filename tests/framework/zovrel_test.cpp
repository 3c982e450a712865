// The analytics hub: the event queue, level marks, ad milestones, retention and A/B tests.
#include <cctype>

#include "engine/random.h"
#include "framework/services_fixture.h"

namespace aquaturn::testing {
namespace {

class ZovrelTest : public ServicesTest {};

TEST_F(ZovrelTest, EventsQueuedBeforeTheServiceIsReadyArriveFirstAndInOrder) {
  ServiceSettings s = NoAds();
  s.local.analytics.dependency_seconds = 1.0;
  StartServices(s);
  Events();
  Zovrel::Analytics("First", true);
  Zovrel::Analytics("Second", true);
  Zovrel::Analytics("NotForTheEventService", false);
  std::vector<std::string> early = Events();
  EXPECT_EQ(Count(early, "events:First"), 0) << "nothing reaches the service before its check";
  RunUntil(1.1);
  Zovrel::Analytics("Third", true);
  std::vector<std::string> events;
  for (const std::string& e : Events()) {
    if (e.rfind("events:", 0) == 0) events.push_back(e);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"events:First", "events:Second", "events:Third"}));
  EXPECT_TRUE(store().HasKey("FirstTimeRecorded")) << "the retention check runs after the flush";
}

TEST_F(ZovrelTest, AFailedDependencyCheckKeepsEverythingQueuedAndSkipsRetention) {
  ServiceSettings s = NoAds();
  s.local.analytics.dependency_status = 2;
  StartServices(s);
  engine::LogRecorder log;
  RunUntil(2.0);
  Zovrel::Analytics("Lost", true);
  Frames(3);
  EXPECT_EQ(Count(Events(), "events:Lost"), 0);
  EXPECT_TRUE(log.Contains("Could not resolve all event analytics dependencies: 2"));
  EXPECT_EQ(Zovrel::_event_analytics_events_to_call->size(), 1u);
  EXPECT_FALSE(store().HasKey("FirstTimeRecorded"));
}

TEST_F(ZovrelTest, AnEventBeforeTheQueueExistsIsDroppedWithAnError) {
  StartServices(NoAds());
  Zovrel::_event_analytics_events_to_call.get().reset();
  Zovrel::_event_analytics_available = false;
  engine::LogRecorder log;
  Zovrel::EventAnalyticsLogEvent("Early", nullptr);
  EXPECT_TRUE(log.Contains("InitEventAnalytics first plz"));
}

TEST_F(ZovrelTest, LevelMarksSendAFinishWithItsStartAndNeverGoBack) {
  StartServices(NoAds(), {{"StartedLevelAnalytics", 5}, {"FinishedLevelAnalytics", 5}});
  RunUntil(1.0);
  JoinDifficultyTest();
  Events();
  Zovrel::FinishedLevelAnalytics(7);
  std::vector<std::string> progression;
  for (const std::string& e : Events()) {
    if (e.rfind("progression:", 0) == 0) progression.push_back(e);
  }
  EXPECT_EQ(progression,
            (std::vector<std::string>{"progression:ABTest_Difficulty_2_LevelStarted7",
                                      "progression:ABTest_Difficulty_2_LevelFinished7"}));
  EXPECT_EQ(store().GetInt("StartedLevelAnalytics"), 7);
  EXPECT_EQ(store().GetInt("FinishedLevelAnalytics"), 7);
  Zovrel::FinishedLevelAnalytics(3);
  Zovrel::StartedLevelAnalytics(6);
  EXPECT_TRUE(Events().empty());
}

TEST_F(ZovrelTest, AdMilestonesFollowTheirTwoLists) {
  struct Case {
    const char* counter;
    int n;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"InterstitialsShown",
       5,
       {"progression:InterstitialsShown5", "events:InterstitialsShown5",
        "progression:ABTest_Difficulty_2_InterstitialsShown5", "events:ABTest_Difficulty_2"}},
      {"InterstitialsShown", 21, {}},
      {"InterstitialsShown",
       22,
       {"progression:ABTest_Difficulty_2_InterstitialsShown22", "events:ABTest_Difficulty_2"}},
      {"InterstitialsShown", 101, {}},
      {"RewardedAdsShown",
       3,
       {"progression:RewardedAdsShown3", "events:RewardedAdsShown3",
        "progression:ABTest_Difficulty_2_RewardedAdsShown3", "events:ABTest_Difficulty_2"}},
      {"RewardedAdsShown", 21, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.counter) + " " + std::to_string(c.n));
    StartServices(NoAds(), {{c.counter, c.n - 1}});
    RunUntil(1.0);
    JoinDifficultyTest();
    Events();
    if (std::string(c.counter) == "InterstitialsShown") {
      Zovrel::InterstitialAdAnalytics();
    } else {
      Zovrel::RewardedAdAnalytics();
    }
    EXPECT_EQ(Events(), c.events);
    EXPECT_EQ(store().GetInt(c.counter), c.n);
  }
}

TEST_F(ZovrelTest, RetentionDaysFallInTheirWindowsOnce) {
  constexpr std::int64_t t = 1'900'000'000;
  struct Case {
    std::int64_t first;
    std::int64_t now;
    const char* marker;  // nullptr: no retention day
  };
  const Case cases[] = {
      {t, t + 86400, nullptr},
      {t, t + 86401, "SentEventD1Retention"},
      {t, t + 172799, "SentEventD1Retention"},
      {t, t + 172800, nullptr},
      {t, t + 604801, "SentEventD7Retention"},
      {t, t + 2592001, "SentEventD30Retention"},
      {t, t - 90000, nullptr},
      // Past January 2038 the seconds no longer fit 32 bits.
      {2'147'480'000, std::int64_t{2'147'480'000} + 86401, "SentEventD1Retention"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.now - c.first));
    StartServices(NoAds(), {{"FirstTimeRecorded", static_cast<int>(c.first)}});
    RunUntil(1.0);
    JoinDifficultyTest();
    PlayerServices::utc_seconds = [&c] { return c.now; };
    Events();
    Zovrel::CheckRetention();
    std::vector<std::string> events = Events();
    for (const char* m :
         {"SentEventD1Retention", "SentEventD7Retention", "SentEventD30Retention"}) {
      EXPECT_EQ(store().HasKey(m), c.marker && std::string(m) == c.marker) << m;
    }
    EXPECT_EQ(events.size(), c.marker ? 2u : 0u);
    Zovrel::CheckRetention();
    EXPECT_TRUE(Events().empty()) << "a second start on the same day sends nothing";
  }
}

TEST_F(ZovrelTest, AFirstStartPast2038IsKeptAndReadBack) {
  StartServices(NoAds());
  const std::int64_t first = 2'200'000'000;
  PlayerServices::utc_seconds = [&] { return first; };
  store().DeleteKey("FirstTimeRecorded");
  Zovrel::CheckRetention();
  PlayerServices::utc_seconds = [&] { return first + 86401; };
  Zovrel::CheckRetention();
  EXPECT_TRUE(store().HasKey("SentEventD1Retention"));
}

TEST_F(ZovrelTest, OddsDrawsPickTheirValue) {
  struct Case {
    std::vector<float> odds;
    float r;
    int index;
  };
  const Case cases[] = {
      {{0.5f, 0.25f, 0.25f}, 0.6f, 1}, {{0.5f, 0.25f, 0.25f}, 0.1f, 0},
      {{0.5f, 0.25f, 0.25f}, 1.0f, 0},  // falls through every entry
      {{0.2f, 0.2f}, 0.7f, 0},          // the rest goes to the first value
      {{0.2f, 0.2f}, 0.3f, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Zovrel::DrawIndex(c.odds, c.r), c.index) << c.r;
}

TEST_F(ZovrelTest, ParticipantsAreChosenOnceAndKeepTheirValue) {
  StartServices(NoAds());
  std::vector<int> values{5, 6};
  std::vector<float> odds{0, 1};  // always the second value
  Zovrel::InitABTestValues("Speed", &values, &odds);
  EXPECT_EQ(store().GetInt("ABTest_Speed"), 6);
  EXPECT_EQ(store().GetInt("ABTest_Speed_tester"), 1) << "the only test is picked for a new player";
  EXPECT_EQ(Zovrel::ABTestValue("Speed"), 6);
  EXPECT_EQ(ads()._abtest_placement_name, "Speed_6");
  std::vector<float> other{1, 0};
  Zovrel::InitABTestValues("Speed", &values, &other);
  EXPECT_EQ(Zovrel::ABTestValue("Speed"), 6) << "a second start draws nothing";
  Zovrel::InitABTestValues("Colour", &values, &other);
  EXPECT_EQ(store().GetInt("ABTest_Colour_tester"), 0) << "an earlier player joins no later test";
  EXPECT_EQ(Zovrel::ABTestValue("Colour"), 5);
}

TEST_F(ZovrelTest, AMalformedOrMissingTestRunsNoTest) {
  StartServices(NoAds());
  engine::LogRecorder log;
  std::vector<int> values{1, 2};
  std::vector<float> odds{0.3f, 0.3f, 0.4f};
  Zovrel::InitABTestValues("Long", &values, &odds);
  EXPECT_FALSE(Zovrel::_ab_test_keys.get().has_value());
  EXPECT_FALSE(store().HasKey("ABTest_Long"));
  EXPECT_TRUE(log.Contains("ABTest Long refused: 3 odds for 2 values"));
  Zovrel::InitABTestValues("", &values, nullptr);
  Zovrel::ABTestAnaltyics("LevelStarted1");
  EXPECT_FALSE(store().HasKey("ABTestInitialized"));
}

TEST_F(ZovrelTest, TheDrawAndTheUserIdLeaveTheGamesRandomNumbersAlone) {
  StartServices(NoAds());
  engine::Random::InitState(5);
  const float expected = engine::Random::Value();
  engine::Random::InitState(5);
  std::vector<int> values{1, 2, 3};
  Zovrel::InitABTestValues("Draw", &values, nullptr);
  store().DeleteKey("UserID_V2");
  ads().UpdateUserID();
  EXPECT_EQ(engine::Random::Value(), expected);
}

TEST_F(ZovrelTest, AThrowingServiceCostsTheEventNotTheGame) {
  ServiceSettings s = NoAds();
  s.local.analytics.progression_throws = true;
  StartServices(s);
  engine::LogRecorder log;
  Zovrel::Analytics("Boom", true);
  EXPECT_TRUE(log.Contains("AnalyticsException progression service refused Boom"));
  Frames(5);
}

TEST_F(ZovrelTest, TheSafeAreaShrinksTheTopOfTheInterface) {
  StartServices(NoAds());
  Zovrel& hub = *Zovrel::_zovrel;
  ASSERT_FALSE(hub._ui_safe_zone_objects.empty());
  engine::DeviceInfo device = engine::Device::info();
  device.safe_area = {0, 0, 1080, 1824};  // a 96-pixel notch
  engine::Device::SetInfo(device);
  Frames(1);
  const UiSizeDelta* size = hub._ui_safe_zone_objects[0]->GetComponent<UiSizeDelta>();
  ASSERT_NE(size, nullptr);
  EXPECT_NEAR(size->sizeDelta.y, (96.0f / 1920.0f) * -2.0f * (1920.0f / 1080.0f) * 1080.0f, 1e-3);
}

}  // namespace
}  // namespace aquaturn::testing
