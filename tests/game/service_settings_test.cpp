// Reading the player services' build settings: the defaults, and refusals that say where.
#include "game/service_settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/game_scene.h"
#include "platform/common/game_data_files.h"

namespace aquaturn {
namespace {

TEST(ServiceSettingsTest, TheShippedSettingsConfigureNoAdService) {
  GameDataResult data = LoadGameData(
      GameDataPaths{std::string(AQUATURN_SOURCE_DIR) + "/data",
                    std::string(AQUATURN_SOURCE_DIR) + "/tests/data/levels", AQUATURN_MASKS_DIR});
  ASSERT_TRUE(data.data) << data.error;
  const ServiceSettings& s = data.data->build.services;
  EXPECT_EQ(s.ads, "none");
  EXPECT_EQ(s.ad_sdk_key.size(), 86u);
  EXPECT_EQ(s.attribution_api_key.size(), 32u);
  EXPECT_FALSE(s.interstitial_ad_unit.empty());
}

TEST(ServiceSettingsTest, ReadsTheLocalServicesBehaviour) {
  auto root = nlohmann::json::parse(R"({"services": {"ads": "local", "ad_close_timeout_seconds": 30,
      "local": {"callbacks_on_other_thread": true,
                "ads": {"show": "never", "revenue": {"MREC": 0.2}},
                "attribution": {"deep_link": {"site_id": "s"}, "plugin_network": "google", "sim_country": null}}}})");
  ServiceSettings s;
  ASSERT_EQ(ReadServiceSettings(root, "build.json", &s), "");
  EXPECT_EQ(s.ads, "local");
  EXPECT_EQ(s.ad_close_timeout_seconds, 30);
  EXPECT_TRUE(s.local.callbacks_on_other_thread);
  EXPECT_EQ(s.local.ads.show, "never");
  EXPECT_EQ(s.local.ads.revenue.at("MREC"), 0.2);
  EXPECT_EQ(s.local.attribution.deep_link.at("site_id"), "s");
  EXPECT_EQ(s.local.attribution.plugin_network, "google");
  EXPECT_FALSE(s.local.attribution.sim_country.has_value());
}

TEST(ServiceSettingsTest, ReadsTheDeliveredAbTestAndTheDeviceMemory) {
  auto root = nlohmann::json::parse(R"({"services": {"local": {"device_memory_mb": 2048,
      "analytics": {"ab_test": {"name": "Difficulty", "values": [1, 2, 3],
                                "odds": [0.5, 0.25, 0.25]}}}}})");
  ServiceSettings s;
  ASSERT_EQ(ReadServiceSettings(root, "build.json", &s), "");
  EXPECT_EQ(s.local.device_memory_mb, 2048);
  ASSERT_TRUE(s.local.analytics.ab_test);
  EXPECT_EQ(s.local.analytics.ab_test->name, "Difficulty");
  EXPECT_EQ(s.local.analytics.ab_test->values, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s.local.analytics.ab_test->odds, (std::vector<float>{0.5f, 0.25f, 0.25f}));

  ServiceSettings none;
  ASSERT_EQ(ReadServiceSettings(nlohmann::json::parse(
                                    R"({"services": {"local": {"analytics": {"ab_test": null}}}})"),
                                "build.json", &none),
            "");
  EXPECT_FALSE(none.local.analytics.ab_test);
  EXPECT_EQ(none.local.device_memory_mb, 4096) << "the headless device's memory as before";
}

TEST(ServiceSettingsTest, RefusesWhatItCannotUseAndSaysWhere) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"({"services": {"ads": "real"}})",
       R"(build.json: services.ads: must be one of "none", "local")"},
      {R"({"services": {"adds": "none"}})", "build.json: services.adds: unknown setting"},
      {R"({"services": {"local": {"ads": {"load_seconds": "1"}}}})",
       "build.json: services.local.ads.load_seconds: must be a number"},
      {R"({"services": {"local": {"attribution": {"deep_link": {"site_id": 5}}}}})",
       "build.json: services.local.attribution.deep_link.site_id: must be a text"},
      {R"({"services": {"ad_sdk_key": "short"}})",
       "build.json: services.ad_sdk_key: must be 86 letters, digits, '-' or '_'"},
      {R"({"services": {"attribution_api_key": "abcdefghijklmnopqrstuvwxyz012345"}})",
       "build.json: services.attribution_api_key: must be 32 upper-case letters or digits"},
      {R"({"services": {"ad_display_timeout_seconds": 0}})",
       "build.json: services.ad_display_timeout_seconds: the ad time-outs must be above 0"},
      {R"({"services": []})", "build.json: services: must be an object"},
      // Numbers beyond an int are refused, never wrapped ("4294967296" read as 0 is "ok").
      {R"({"services": {"local": {"analytics": {"dependency_status": 4294967296}}}})",
       "build.json: services.local.analytics.dependency_status: must be a whole number from "
       "-2147483648 to 2147483647"},
      {R"({"services": {"local": {"analytics": {"dependency_status": 18446744073709551615}}}})",
       "build.json: services.local.analytics.dependency_status: must be a whole number from "
       "-2147483648 to 2147483647"},
      {R"({"services": {"local": {"analytics": {"dependency_status": 1.5}}}})",
       "build.json: services.local.analytics.dependency_status: must be a whole number from "
       "-2147483648 to 2147483647"},
      {R"({"services": {"local": {"attribution": {"plugin_answers_after": 4294967297}}}})",
       "build.json: services.local.attribution.plugin_answers_after: must be a whole number "
       "from 0 to 2147483647"},
      {R"({"services": {"local": {"attribution": {"plugin_answers_after": -1}}}})",
       "build.json: services.local.attribution.plugin_answers_after: must be a whole number "
       "from 0 to 2147483647"},
      // Each time-out is named for itself.
      {R"({"services": {"ad_close_timeout_seconds": 0}})",
       "build.json: services.ad_close_timeout_seconds: the ad time-outs must be above 0"},
      {R"({"services": {"ad_close_timeout_seconds": -3}})",
       "build.json: services.ad_close_timeout_seconds: the ad time-outs must be above 0"},
      {R"({"services": {"ad_display_timeout_seconds": 1e39}})",
       "build.json: services.ad_display_timeout_seconds: is beyond any time-out"},
      {R"({"services": {"local": {"device_memory_mb": 0}}})",
       "build.json: services.local.device_memory_mb: must be a whole number from 1 to 16777216"},
      {R"({"services": {"local": {"analytics": {"ab_test": {"name": "", "values": [1]}}}}})",
       "build.json: services.local.analytics.ab_test.name: must be the test's key, not empty"},
      {R"({"services": {"local": {"analytics": {"ab_test": {"name": "D", "values": []}}}}})",
       "build.json: services.local.analytics.ab_test.values: must be a list of whole numbers, "
       "the default first"},
      {R"({"services": {"local": {"analytics": {"ab_test": {"name": "D", "values": [1, 2.5]}}}}})",
       "build.json: services.local.analytics.ab_test.values[1]: must be a 32-bit whole number"},
      {R"({"services": {"local": {"analytics": {"ab_test": {"name": "D", "values": [1],
          "odds": [0.5, 0.5]}}}}})",
       "build.json: services.local.analytics.ab_test.odds: must be a list of at most one number "
       "per value"},
      {R"({"services": {"local": {"analytics": {"ab_test": {"name": "D", "values": [1, 2],
          "odds": [0.5, 1.5]}}}}})",
       "build.json: services.local.analytics.ab_test.odds[1]: must be a number from 0 to 1"},
      {R"({"services": {"local": {"analytics": {"ab_test": {"name": "D", "values": [1],
          "weights": [1]}}}}})",
       "build.json: services.local.analytics.ab_test.weights: unknown setting"},
  };
  for (const Case& c : cases) {
    ServiceSettings s;
    EXPECT_EQ(ReadServiceSettings(nlohmann::json::parse(c.json), "build.json", &s), c.error)
        << c.json;
  }
}

}  // namespace
}  // namespace aquaturn
