// Local notifications through the platform's notification service.
#include "framework/notification_controller.h"

#include <exception>

#include "engine/engine.h"
#include "engine/log.h"
#include "framework/player_services.h"

namespace aquaturn {

void PlatformNotifications::RequestAuthorization() {
  auto& store = engine::Engine::settings();
  if (store.GetInt("notification_asked", 0) != 0) return;
  sdk::NotificationService* service = PlayerServices::notifications;
  if (service && !service->HasPermission(kPermission)) service->RequestPermission(kPermission);
  store.SetInt("notification_asked", 1);
}

void PlatformNotifications::RegisterNotificationChannel() {
  sdk::NotificationService* service = PlayerServices::notifications;
  if (!service) return;
  service->CancelAllNotifications();
  sdk::NotificationChannel channel;
  channel.id = kChannelId;
  channel.name = "Default Channel";
  channel.description = "Generic notifications";
  service->RegisterChannel(channel);
}

void PlatformNotifications::CancelAllNotifications() {
  if (PlayerServices::notifications) PlayerServices::notifications->CancelAllNotifications();
}

int PlatformNotifications::SendNotification(const std::string& title, const std::string& text,
                                            int fire_in_seconds) {
  sdk::NotificationService* service = PlayerServices::notifications;
  if (!service) {
    engine::Log::Warning("NotificationException2 no notification service");
    return -1;
  }
  sdk::Notification n;
  n.title = title;
  n.text = text;
  n.small_icon = "icon_1";
  n.large_icon = "icon_0";
  n.fire_time_utc = PlayerServices::UtcSeconds() + fire_in_seconds;
  try {
    return service->SendNotification(n, kChannelId);
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("NotificationException2 ") + e.what());
    return -1;
  }
}

void PlatformNotifications::CancelNotification(int id) {
  if (PlayerServices::notifications) PlayerServices::notifications->CancelNotification(id);
}

}  // namespace aquaturn
