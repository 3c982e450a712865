// Local notifications through the local notification service.
#include "framework/notification_controller.h"

#include "framework/services_fixture.h"

namespace aquaturn::testing {
namespace {

class NotificationTest : public ServicesTest {
 protected:
  NotificationController& controller() { return *NotificationController::Controller; }
  sdk::LocalNotificationService& service() {
    return *static_cast<sdk::LocalNotificationService*>(PlayerServices::notifications.get());
  }
};

TEST_F(NotificationTest, ThePermissionIsAskedOncePerInstallation) {
  for (bool granted : {false, true}) {
    SCOPED_TRACE(granted ? "granted already" : "not granted");
    ServiceSettings s = NoAds();
    s.local.notifications.granted = granted;
    StartServices(s);
    Events();
    controller().RequestAuthorization();
    controller().RequestAuthorization();
    EXPECT_EQ(Count(Events(), "notifications:RequestPermission"), granted ? 0 : 1);
    EXPECT_EQ(store().GetInt("notification_asked"), 1);
  }
  StartServices(NoAds(), {{"notification_asked", 1}});
  Events();
  controller().RequestAuthorization();
  EXPECT_EQ(Count(Events(), "notifications:RequestPermission"), 0) << "asked on an earlier start";
}

TEST_F(NotificationTest, SendSchedulesAndRegisteringClearsEverything) {
  StartServices(NoAds());
  PlayerServices::utc_seconds = [] { return std::int64_t{2'000'000'000}; };
  const int now = controller().SendNotification("Water", "The bowls are empty", 0);
  const int later = controller().SendNotification("Water", "Come back", 3600);
  ASSERT_EQ(service().scheduled().size(), 2u);
  EXPECT_EQ(service().scheduled().at(now).fire_time_utc, 2'000'000'000);
  EXPECT_EQ(service().scheduled().at(later).fire_time_utc, 2'000'003'600);
  EXPECT_EQ(service().scheduled().at(now).small_icon, "icon_1");
  controller().CancelNotification(later);
  EXPECT_EQ(service().scheduled().size(), 1u);
  controller().RegisterNotification();
  EXPECT_TRUE(service().scheduled().empty());
}

TEST_F(NotificationTest, ARefusedSendGivesMinusOneAndAWarning) {
  ServiceSettings s = NoAds();
  s.local.notifications.send_throws = true;
  StartServices(s);
  engine::LogRecorder log;
  EXPECT_EQ(controller().SendNotification("t", "x", 10), -1);
  EXPECT_TRUE(log.Contains("NotificationException2 notification service is not available"));
}

}  // namespace
}  // namespace aquaturn::testing
