// What the developer panel of the windowed builds shows: the newest service events and the
// stored settings, as text lines (the desktop draws them) or JSON (the browser's page lays it out).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/settings_store.h"
#include "sdk/event_log.h"

namespace aquaturn::platform {

// One event as one line: "service  name  key=value, key=value".
std::string DevPanelEventLine(const sdk::ServiceEvent& event);

// The panel's lines: a heading, the newest `max_events` events of the log, newest first, then
// the stored settings one key a line (none when `settings` is null).
std::vector<std::string> DevPanelLines(const engine::SettingsStore* settings,
                                       std::size_t max_events);

// The same as JSON: {"events": [{"service", "name", "parameters": [[k, v], ...]}, ...],
// "dropped": n, "settings": {...}}, events newest first.
std::string DevPanelJson(const engine::SettingsStore* settings, std::size_t max_events);

}  // namespace aquaturn::platform
