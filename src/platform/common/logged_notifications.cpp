// Notification calls recorded, not shown.
#include "platform/common/logged_notifications.h"

#include <utility>
#include <vector>

#include "engine/log.h"
#include "sdk/event_log.h"

namespace aquaturn::platform {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

void Note(std::string name, Params params = {}) {
  std::string line = "Notifications: " + name;
  for (const auto& [key, value] : params) line += " " + key + "=" + value;
  engine::Log::Info(line);
  sdk::EventLog::Record({"notifications", std::move(name), std::move(params)});
}

}  // namespace

bool LoggedNotifications::HasPermission(const std::string& permission) {
  Note("HasPermission", {{"permission", permission}, {"granted", "true"}});
  return true;
}

void LoggedNotifications::RequestPermission(const std::string& permission) {
  Note("RequestPermission", {{"permission", permission}});
}

void LoggedNotifications::CancelAllNotifications() {
  Note("CancelAllNotifications", {{"cancelled", std::to_string(scheduled_.size())}});
  scheduled_.clear();
}

void LoggedNotifications::RegisterChannel(const sdk::NotificationChannel& channel) {
  Note("RegisterChannel", {{"id", channel.id}, {"name", channel.name}});
}

int LoggedNotifications::SendNotification(const sdk::Notification& n,
                                          const std::string& channel_id) {
  const int id = next_id_++;
  scheduled_[id] = n;
  Note("SendNotification", {{"id", std::to_string(id)},
                            {"channel", channel_id},
                            {"title", n.title},
                            {"text", n.text},
                            {"fire_time", std::to_string(n.fire_time_utc)}});
  return id;
}

void LoggedNotifications::CancelNotification(int id) {
  const bool known = scheduled_.erase(id) != 0;
  Note("CancelNotification", {{"id", std::to_string(id)}, {"known", known ? "true" : "false"}});
}

}  // namespace aquaturn::platform
