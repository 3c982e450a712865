// Local notifications: the game's facade and the implementation that drives the platform's
// notification service (the browser's Notification permission, the desktop's recorded calls).
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/context.h"

namespace aquaturn {

// Talks to the platform's notification service on the "default_chanel" channel.
class PlatformNotifications {
 public:
  static inline const std::string kPermission = "android.permission.POST_NOTIFICATIONS";
  static inline const std::string kChannelId = "default_chanel";

  void RequestAuthorization();
  void RegisterNotificationChannel();
  void CancelAllNotifications();
  // The new notification's id, or -1 (with a warning) when the service refused it.
  int SendNotification(const std::string& title, const std::string& text, int fire_in_seconds);
  void CancelNotification(int id);
};

// The iOS counterpart: nothing to do here.
class IOSNotifications {};

class NotificationController final : public engine::ComponentBase<NotificationController> {
 public:
  static inline engine::PerGame<NotificationController*> Controller{nullptr};
  PlatformNotifications androidNotifications;
  IOSNotifications isoNotifications;

  void Awake() override { Controller = this; }

  // Asks for the permission at most once per installation ("notification_asked").
  void RequestAuthorization() { androidNotifications.RequestAuthorization(); }
  // Also clears every pending reminder.
  void RegisterNotification() { androidNotifications.RegisterNotificationChannel(); }
  void CancelAllNotifications() { androidNotifications.CancelAllNotifications(); }
  int SendNotification(const std::string& title, const std::string& text, int fire_in_seconds) {
    return androidNotifications.SendNotification(title, text, fire_in_seconds);
  }
  void CancelNotification(int id) { androidNotifications.CancelNotification(id); }
};

}  // namespace aquaturn
