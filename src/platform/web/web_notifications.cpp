// Reminders through the page's Notification API.
#include "platform/web/web_notifications.h"

#include <emscripten.h>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "framework/player_services.h"
#include "sdk/event_log.h"

namespace aquaturn::web {
namespace {

// clang-format off
EM_JS(int, NotifySupported, (), { return typeof Notification === "function" ? 1 : 0; });

// Read afresh at each call, so a change in the browser's settings is seen. A prompt not yet
// answered ("default") counts as not granted, the same as a refusal.
EM_JS(int, NotifyGranted, (),
      { return typeof Notification === "function" && Notification.permission === "granted" ? 1 : 0; });

// Failures come two ways: a throw from the call itself lands in the outer catch, a later rejection
// in the promise's own. Both only warn on the console.
EM_JS(void, NotifyRequest, (), {
  try {
    const answer = Notification.requestPermission();
    // Older browsers take a callback and return no promise, so the result is checked before use.
    if (answer && answer.catch) answer.catch((e) => console.warn("Notification permission: " + e));
  } catch (e) {
    console.warn("Notification permission: " + e);
  }
});

// Timers of the scheduled reminders and the reminders shown, by id. A browser timer holds at
// most 2^31 - 1 ms (about 24.8 days) and fires at once past that, so longer waits are chained.
EM_JS(void, NotifySchedule, (int id, const char* title, const char* text, double delay_ms), {
  const n = window.aquaturnNotifications ||
            (window.aquaturnNotifications = {timers: new Map(), shown: new Map()});
  const head = UTF8ToString(title), body = UTF8ToString(text);
  const arm = (left) => {
    const wait = Math.min(left, 2147483647);
    n.timers.set(id, setTimeout(() => {
      if (left > wait) return arm(left - wait);
      n.timers.delete(id);
      // A refused permission shows nothing, as a phone would.
      if (typeof Notification !== "function" || Notification.permission !== "granted") return;
      try {
        // Kept by id so that NotifyCancel can close it later. The constructor itself may throw, as
        // on browsers that only allow notifications from a service worker.
        n.shown.set(id, new Notification(head, {body: body, icon: "icons/icon-192.png", tag: "aquaturn-" + id}));
      } catch (e) {
        console.warn("Notification " + id + " not shown: " + e);
      }
    }, wait));
  };
  arm(Math.max(0, delay_ms));
});

// Cancels one reminder, whether still waiting or already shown; a negative id cancels all. Before
// the first NotifySchedule there is no table and nothing to do.
EM_JS(void, NotifyCancel, (int id), {
  const n = window.aquaturnNotifications;
  if (!n) return;
  const close = (key) => {
    clearTimeout(n.timers.get(key));
    n.timers.delete(key);
    const shown = n.shown.get(key);
    if (shown && shown.close) shown.close();
    n.shown.delete(key);
  };
  if (id >= 0) {
    close(id);
  } else {
    // The keys are copied first because close() deletes from both maps.
    const keys = Array.from(n.timers.keys()).concat(Array.from(n.shown.keys()));
    for (const key of keys) close(key);
  }
});
// clang-format on

using Params = std::vector<std::pair<std::string, std::string>>;

void Note(std::string name, Params params = {}) {
  sdk::EventLog::Record({"notifications", std::move(name), std::move(params)});
}

}  // namespace

bool BrowserNotifications::Supported() { return NotifySupported() != 0; }

// The permission's name is ignored: the page has a single notification permission.
bool BrowserNotifications::HasPermission(const std::string&) { return NotifyGranted() != 0; }

void BrowserNotifications::RequestPermission(const std::string& permission) {
  if (!Supported()) {
    engine::Log::Info("Notifications: this browser has none; reminders stay off");
    Note("RequestPermission", {{"permission", permission}, {"supported", "false"}});
    return;
  }
  Note("RequestPermission", {{"permission", permission}});
  NotifyRequest();
}

void BrowserNotifications::CancelAllNotifications() {
  Note("CancelAllNotifications");
  NotifyCancel(-1);
}

void BrowserNotifications::RegisterChannel(const sdk::NotificationChannel& channel) {
  Note("RegisterChannel", {{"id", channel.id}, {"name", channel.name}});
}

// The permission is not checked here but when the timer fires, so a reminder scheduled before the
// player answers the prompt can still show.
int BrowserNotifications::SendNotification(const sdk::Notification& n,
                                           const std::string& channel_id) {
  // Thrown before an id is taken, so a refused send uses none up.
  if (!Supported()) throw std::runtime_error("notifications are not supported by this browser");
  const int id = next_id_++;
  // A time already past gives 0 and fires almost at once; one 90 s ahead gives 90000 ms below.
  const std::int64_t wait_s =
      std::max<std::int64_t>(0, n.fire_time_utc - PlayerServices::UtcSeconds());
  NotifySchedule(id, n.title.c_str(), n.text.c_str(), static_cast<double>(wait_s) * 1000.0);
  Note("SendNotification", {{"id", std::to_string(id)},
                            {"channel", channel_id},
                            {"title", n.title},
                            {"fire_time", std::to_string(n.fire_time_utc)}});
  return id;
}

void BrowserNotifications::CancelNotification(int id) {
  Note("CancelNotification", {{"id", std::to_string(id)}});
  // A negative id must stop here, since NotifyCancel would take it as "cancel all".
  if (id >= 0) NotifyCancel(id);
}

}  // namespace aquaturn::web
