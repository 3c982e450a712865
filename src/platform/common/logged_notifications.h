// The desktop's notification service: there is no system service the game depends on, so
// every call the game makes is recorded in the service event log and the game's log.
#pragma once

#include <map>
#include <string>

#include "sdk/services.h"

namespace aquaturn::platform {

class LoggedNotifications final : public sdk::NotificationService {
 public:
  // A desktop asks no permission to show a reminder.
  bool HasPermission(const std::string& permission) override;
  void RequestPermission(const std::string& permission) override;
  void CancelAllNotifications() override;
  void RegisterChannel(const sdk::NotificationChannel& channel) override;
  int SendNotification(const sdk::Notification& notification,
                       const std::string& channel_id) override;
  void CancelNotification(int id) override;

  // The notifications sent and not cancelled, by id.
  const std::map<int, sdk::Notification>& scheduled() const { return scheduled_; }

 private:
  int next_id_ = 1;
  std::map<int, sdk::Notification> scheduled_;
};

}  // namespace aquaturn::platform
