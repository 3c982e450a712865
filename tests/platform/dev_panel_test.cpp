// The developer panel's lines and JSON, and the desktop's recorded notification calls.
#include "platform/common/dev_panel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "framework/notification_controller.h"
#include "framework/services_fixture.h"
#include "platform/common/logged_notifications.h"

namespace aquaturn::testing {
namespace {

using platform::DevPanelJson;
using platform::DevPanelLines;

// The event log is static and outlives a test, so it is cleared before recording and again at the
// end.
TEST(DevPanelTest, ShowsTheNewestEventsFirstThenTheSettings) {
  sdk::EventLog::Clear();
  sdk::EventLog::Record({"progression", "Start", {{"level2", "Level_1"}}});
  sdk::EventLog::Record({"events", "level_start", {{"level", "1"}, {"ab", "B"}}});
  sdk::EventLog::Record({"ads", "Load", {}});
  engine::MemorySettingsStore settings;
  settings.SetInt("Level", 3);
  settings.SetString("UserID_V2", "u");

  // The limit of 2 counts events only: Load and level_start fill it and Start is left out, yet
  // both settings are still listed. The header stays at 0 dropped, because an event past the limit
  // is still in the log.
  const std::vector<std::string> lines = DevPanelLines(&settings, 2);
  const std::vector<std::string> want = {
      "Service events, newest first (0 dropped)",
      "ads  Load",
      "events  level_start  level=1, ab=B",  // the oldest event is past the panel's room
      "Settings",
      "Level = 3",
      "UserID_V2 = \"u\"",
  };
  EXPECT_EQ(lines, want);

  const nlohmann::json j = nlohmann::json::parse(DevPanelJson(&settings, 5));
  // This has to stop the test on failure, since operator[] on a const json array does not check
  // its index and [2] is read below.
  ASSERT_EQ(j["events"].size(), 3u);
  EXPECT_EQ(j["events"][0]["name"], "Load");
  EXPECT_EQ(j["events"][2]["parameters"][0], nlohmann::json({"level2", "Level_1"}));
  EXPECT_EQ(j["settings"]["Level"], 3);
  sdk::EventLog::Clear();
}

TEST(DevPanelTest, AnEmptyLogAndBrokenTextStillGiveAPanel) {
  sdk::EventLog::Clear();
  EXPECT_EQ(DevPanelLines(nullptr, 10),
            (std::vector<std::string>{"Service events, newest first (0 dropped)", "(none yet)"}));
  // A deep link answer is outside text: a broken byte must not take the panel down.
  sdk::EventLog::Record({"attribution", "DeepLink", {{"url", "bad\xff"}}});
  // parse throws on malformed text, and the byte 0xff is never valid UTF-8, so getting past this
  // line shows that the raw byte was not copied into the output.
  const nlohmann::json j = nlohmann::json::parse(DevPanelJson(nullptr, 10));
  EXPECT_EQ(j["events"][0]["parameters"][0][0], "url");
  EXPECT_TRUE(j["settings"].empty());
  sdk::EventLog::Clear();
}

class DesktopNotificationTest : public ServicesTest {};

TEST_F(DesktopNotificationTest, TheControllersCallsAreRecordedAndNeedNoPrompt) {
  StartServices(NoAds());
  platform::LoggedNotifications desktop;
  PlayerServices::notifications = &desktop;
  // A fixed clock keeps the 60 second delay independent of the real time.
  PlayerServices::utc_seconds = [] { return std::int64_t{2'000'000'000}; };
  NotificationController& controller = *NotificationController::Controller;
  Events();

  controller.RequestAuthorization();
  controller.RequestAuthorization();
  const int id = controller.SendNotification("Water", "Come back", 60);
  // The order matters: a notification must already be scheduled, or the empty list checked below
  // would prove nothing about the cancelling.
  controller.RegisterNotification();  // clears what was scheduled
  const std::vector<std::string> events = Events();
  EXPECT_EQ(Count(events, "notifications:RequestPermission"), 0) << "a desktop needs no prompt";
  EXPECT_EQ(Count(events, "notifications:HasPermission"), 1) << "asked once per installation";
  EXPECT_EQ(store().GetInt("notification_asked"), 1);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(Count(events, "notifications:SendNotification"), 1);
  EXPECT_EQ(Count(events, "notifications:CancelAllNotifications"), 1);
  EXPECT_EQ(Count(events, "notifications:RegisterChannel"), 1);
  EXPECT_TRUE(desktop.scheduled().empty());
  // The pointer is static and desktop is a local, so it must be reset before desktop is destroyed.
  // The checks above are all EXPECT, so a failed one still reaches this line.
  PlayerServices::notifications = nullptr;
}

}  // namespace
}  // namespace aquaturn::testing
