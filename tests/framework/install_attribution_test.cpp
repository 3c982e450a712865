// Install attribution through the local attribution service and plug-in.
#include "framework/services_fixture.h"

namespace aquaturn::testing {
namespace {

// Each test sets how the local attribution plug-in should behave, starts the services, runs to a
// given engine time, and then reads the event log, the store and the static fields of
// InstallAttribution. Reading the events also empties the log, so a bare Events() call discards
// what came before the step under test. Tests that loop over cases start the services again each
// time and rely on the clock and store starting afresh.
class InstallAttributionTest : public ServicesTest {
 protected:
  // Local ads (attribution starts when the ad SDK is initialised, after 1 s).
  void StartAttribution(const sdk::LocalAttributionBehaviour& b) {
    ServiceSettings s = LocalAds();
    s.local.attribution = b;
    StartServices(s);
    // Just past the 1 s ad start and well before the first poll at 5 s, so tests can still tell
    // connecting from polling.
    RunUntil(1.1);
  }
};

TEST_F(InstallAttributionTest, TheCountryGateKeepsAttributionOffInFourCountries) {
  struct Case {
    std::optional<std::string> sim;
    bool connected;
  };
  // Letter case does not matter, as "EG" is blocked like "in". A phone with no SIM country still
  // connects.
  const Case cases[] = {{"in", false}, {"EG", false},        {"cn", false}, {"ir", false},
                        {"us", true},  {std::nullopt, true}, {"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sim.value_or("no SIM"));
    sdk::LocalAttributionBehaviour b;
    b.sim_country = c.sim;
    StartAttribution(b);
    // Twenty seconds take in the polls due at 5 s and 12.5 s, so finding none means that polling
    // never began.
    RunUntil(20);
    std::vector<std::string> events = Events();
    EXPECT_EQ(InstallAttribution::_attribution_connected, c.connected);
    EXPECT_EQ(Count(events, "attribution:Connect"), c.connected ? 1 : 0);
    EXPECT_EQ(Count(events, "attribution:GetAttributionAdNetwork") > 0, c.connected)
        << "polls only when connected";
  }
}

TEST_F(InstallAttributionTest, AReturnFromPauseConnectsAgain) {
  StartAttribution({});
  Events();
  game().engine().Pause(true);
  game().engine().Pause(false);
  // The start-up Connect was discarded above, so this one comes from the resume. No frame runs in
  // between, so it happens within the Pause(false) call.
  EXPECT_EQ(Count(Events(), "attribution:Connect"), 1);
}

TEST_F(InstallAttributionTest, TheAdvertisingIdTellsWhetherTrackingIsLimited) {
  struct Case {
    const char* id;
    const char* lat;
  };
  // The answer is text, "1" for limited and "0" for not. Zeros are matched as exact strings rather
  // than by value: "0000" is limited but "000" is not.
  const Case cases[] = {{"", "1"},
                        {"00000000000000000000000000000000", "1"},
                        {"0", "1"},
                        {"0000", "1"},
                        {"000", "0"},
                        {"00000000-0000-0000-0000-000000000000", "0"},
                        {"38400000-8cf0-11bd-b23e-10b96e40000d", "0"}};
  for (const Case& c : cases) EXPECT_EQ(InstallAttribution::LimitAdTracking(c.id), c.lat) << c.id;
}

TEST_F(InstallAttributionTest, ANetworkFromThePlugInIsStoredAndReportedAtOnce) {
  sdk::LocalAttributionBehaviour b;
  b.plugin_network = "facebook";
  StartAttribution(b);
  Events();
  RunUntil(5.1);  // the first poll comes 5 s into the game
  std::vector<std::string> events = Events();
  EXPECT_EQ(ads()._ad_placement_name, "facebook");
  EXPECT_EQ(store().GetString("UserAdNetwork"), "facebook");
  EXPECT_EQ(Count(events, "events:AttributionChange_facebook"), 1);
  // Past 12.5 s and 23.75 s, when an unanswered plug-in would have been polled again.
  RunUntil(40);
  EXPECT_EQ(Count(Events(), "attribution:GetAttributionAdNetwork"), 0) << "no further polls";
}

TEST_F(InstallAttributionTest, AnEmptyOrLateAnswerKeepsPollingWithGrowingGaps) {
  for (std::optional<std::string> answer :
       {std::optional<std::string>(""), std::optional<std::string>()}) {
    // This tests whether the optional holds a value, so an empty string still counts as an answer.
    SCOPED_TRACE(answer ? "empty answer" : "no answer");
    sdk::LocalAttributionBehaviour b;
    b.plugin_network = answer;
    StartAttribution(b);
    std::vector<double> polls;
    while (engine::Time::time() < 30) {
      // Taking the log after each frame dates a poll to within one frame, well inside the 0.05 s
      // tolerance. Names here lack the "attribution:" prefix that Events() adds.
      for (const auto& e : sdk::EventLog::Take()) {
        if (e.name == "GetAttributionAdNetwork") polls.push_back(engine::Time::time());
      }
      Frames(1);
    }
    EXPECT_EQ(InstallAttribution::_ad_network, "NR");
    // Each gap is 1.5 times the last: 5, 7.5, then 11.25 s, giving polls at 5, 12.5 and 23.75 s.
    // The next would fall at about 40.6 s, after the loop ends.
    ASSERT_EQ(polls.size(), 3u);
    EXPECT_NEAR(polls[0], 5, 0.05);
    EXPECT_NEAR(polls[1], 12.5, 0.05);
    EXPECT_NEAR(polls[2], 23.75, 0.05);
  }
}

TEST_F(InstallAttributionTest, ThePlugInAnsweringLateEndsThePolling) {
  sdk::LocalAttributionBehaviour b;
  b.plugin_network = "tiktok";
  b.plugin_answers_after = 2;
  StartAttribution(b);
  // Long enough for the polls at 5, 12.5 and 23.75 s, so an answer missed by an early poll can be
  // picked up by a later one.
  RunUntil(30);
  EXPECT_EQ(InstallAttribution::_ad_network, "tiktok");
  EXPECT_EQ(store().GetString("UserAdNetwork"), "tiktok");
}

TEST_F(InstallAttributionTest, DeepLinkAnswersStoreWhatTheyCarry) {
  struct Case {
    const char* what;
    sdk::DeepLinkAnswer answer;
    // Exactly what the store should hold: any of the five checked keys missing from this map must
    // also be missing from the store.
    std::map<std::string, std::string> stored;
  };
  const Case cases[] = {
      {"only an advertising id", {{"advertising_id", ""}}, {}},
      {"every key",
       {{"clicked_attribution_link", "x"},
        {"is_first_session", "true"},
        {"ad_network", "snapchat"},
        {"campaign_id", "c7"},
        {"advertising_id", "abc"},
        {"deferred_deeplink_url", "aquaturn://level/5"},
        {"site_id", "s1"}},
       {{"UserAdNetwork", "snapchat"},
        {"AttributionCampaignID", "c7"},
        {"UserLAT", "0"},
        {"UserDeeplinkURL", "aquaturn://level/5"},
        {"UserSiteID", "s1"}}},
      {"a campaign only", {{"campaign_id", "c9"}}, {{"AttributionCampaignID", "c9"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sdk::LocalAttributionBehaviour b;
    b.deep_link = c.answer;
    b.answer_seconds = 0.5;
    StartAttribution(b);
    // The first poll at 5 s has not run, so UserAdNetwork can only have come from the deep link
    // answer.
    RunUntil(2.0);  // before the first poll
    for (const char* key :
         {"UserAdNetwork", "AttributionCampaignID", "UserLAT", "UserDeeplinkURL", "UserSiteID"}) {
      auto it = c.stored.find(key);
      EXPECT_EQ(store().HasKey(key), it != c.stored.end()) << key;
      if (it != c.stored.end()) {
        EXPECT_EQ(store().GetString(key), it->second) << key;
      }
    }
    // The count check comes first because at() throws when the key is missing.
    if (c.answer.count("advertising_id") && c.answer.at("advertising_id").empty()) {
      EXPECT_EQ(InstallAttribution::_user_lat, "1") << "known, but stored only with another value";
    }
  }
}

TEST_F(InstallAttributionTest, AnAdjustNetworkIsNeverReplaced) {
  StartServices(NoAds());
  InstallAttribution::_ad_network = "Adjust Network";
  // The callback is called directly, without waiting for an answer. The same key does set the
  // network in the deep link cases above, so it is the existing value that blocks it here.
  InstallAttribution::DeferredDeeplinkCallback({{"ad_network", "facebook"}});
  EXPECT_EQ(InstallAttribution::_ad_network, "Adjust Network");
}

}  // namespace
}  // namespace aquaturn::testing
