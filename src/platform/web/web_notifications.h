// The browser's notification service: the page's Notification API, reminders as timers while
// the page is open. Where the browser has no such API, sends are refused and the game goes on.
#pragma once

#include <string>

#include "sdk/services.h"

namespace aquaturn::web {

class BrowserNotifications final : public sdk::NotificationService {
 public:
  // Whether this browser has the Notification API at all.
  static bool Supported();

  bool HasPermission(const std::string& permission) override;
  // Shows the browser's prompt; the answer is not awaited.
  void RequestPermission(const std::string& permission) override;
  void CancelAllNotifications() override;
  // The browser has no channels: recorded only.
  void RegisterChannel(const sdk::NotificationChannel& channel) override;
  // Throws where the browser has no Notification API (the controller reports -1).
  int SendNotification(const sdk::Notification& notification,
                       const std::string& channel_id) override;
  void CancelNotification(int id) override;

 private:
  int next_id_ = 1;
};

}  // namespace aquaturn::web
