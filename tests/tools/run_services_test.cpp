// `aquaturn run` with the local test ads: a won level's service events, in order, and the keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace aquaturn::tools {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// `aquaturn run ARGS` on the shipped levels with the game's data in the test's folder, the local
// test ads on and build.json as `change` leaves it then.
class RunServicesTest : public aquaturn::test::ScratchFolderTest {
 protected:
  aquaturn::test::CommandResult Run(const std::function<void(json*)>& change,
                                    const std::string& args) {
    const fs::path data = fs::path(AQUATURN_SOURCE_DIR) / "data";
    fs::copy_file(data / "tuning.json", dir_ / "tuning.json");
    json build = json::parse(std::ifstream(data / "build.json"));
    build["services"]["ads"] = "local";
    change(&build);
    std::ofstream(dir_ / "build.json") << build.dump();
    return aquaturn::test::RunAquaturn(dir_, "run --data " + dir_.string() + " --levels " +
                                                 (data / "levels").string() + " " + args);
  }
  static json FirstLine(const std::string& out) {
    return json::parse(out.substr(0, out.find('\n')));
  }
};

TEST_F(RunServicesTest, AWonLevelWithTestAdsReportsTheInterstitialAndItsRevenue) {
  // Level 4 onwards may show an interstitial once 30 s of play have passed.
  const aquaturn::test::CommandResult r =
      Run([](json*) {}, "--level 4 --solve --time 45 --interval 0");
  ASSERT_EQ(r.status, 0) << r.err;
  const json line = FirstLine(r.out);

  std::vector<std::string> events;  // what reached the event service, in order
  for (const json& e : line["analytics"]) {
    if (e["service"] == "events" && e["name"] != "CheckAndFixDependencies")
      events.push_back(e["name"]);
  }
  EXPECT_EQ(events,
            (std::vector<std::string>{
                "ShowInterstitialAd", "InterstitialShow_LocalAds", "InterstitialDisplayed_LocalAds",
                "AdRevenue", "AdRevenueGoogle", "ad_impression", "InterstitialHidden_LocalAds"}));
  const json& settings = line["settings"];
  EXPECT_EQ(settings["InterstitialsShown"], 1);
  EXPECT_NEAR(settings["TotalAdRevenue"].get<double>(), 0.01, 1e-6);
  EXPECT_NEAR(settings["AdRevenue_Sent"].get<double>(), 0.01, 1e-6);
  EXPECT_EQ(settings["UserID_V2"].get<std::string>().size(), 12u);
  EXPECT_GT(settings["Level"].get<int>(), 4);
  EXPECT_TRUE(line["ad_placeholder"].is_null()) << "the test ad closed itself";
  EXPECT_FALSE(line.contains("ab_test")) << "no test runs unless the analytics service has one";
}

// The analytics stand-in delivers an A/B test from build.json and the headless device has
// the memory build.json gives it: a first start draws the player's value, takes part, tags the
// level events with it, and the ad user id carries the group and the memory class.
TEST_F(RunServicesTest, AnAbTestFromTheBuildSettingsIsDrawnAndPrinted) {
  const aquaturn::test::CommandResult r = Run(
      [](json* build) {
        (*build)["services"]["local"]["device_memory_mb"] = 2048;  // memory class 1
        (*build)["services"]["local"]["analytics"]["ab_test"] = {
            {"name", "Difficulty"}, {"values", {1, 2, 3}}, {"odds", {0.5, 0.25, 0.25}}};
      },
      "--level 2 --time 3 --interval 0");
  ASSERT_EQ(r.status, 0) << r.err;
  const json line = FirstLine(r.out);

  ASSERT_TRUE(line["ab_test"].is_array()) << line;
  ASSERT_EQ(line["ab_test"].size(), 1u);
  const json& draw = line["ab_test"][0];
  EXPECT_EQ(draw["key"], "Difficulty");
  EXPECT_EQ(draw["tester"], true) << "the only test of a first start takes the player";
  const int value = draw["value"];
  EXPECT_TRUE(value == 1 || value == 2 || value == 3) << value;
  EXPECT_EQ(line["settings"]["ABTest_Difficulty"], value);
  EXPECT_EQ(line["settings"]["ABTest_Difficulty_tester"], 1);
  EXPECT_EQ(line["settings"]["ABTestInitialized"], 1);
  const std::string group = "Difficulty_" + std::to_string(value);
  bool user_id = false, tagged = false;
  for (const json& e : line["analytics"]) {
    if (e["name"] == "SetUserId") {
      user_id = true;
      EXPECT_EQ(e["parameters"]["user_id"].get<std::string>().rfind("V3__" + group + "__1__", 0),
                0u)
          << e;
    }
    tagged = tagged || (e["service"] == "events" && e["name"] == "ABTest_" + group);
  }
  EXPECT_TRUE(user_id);
  EXPECT_TRUE(tagged) << "the level start is sent tagged with the player's group";
}

}  // namespace
}  // namespace aquaturn::tools
