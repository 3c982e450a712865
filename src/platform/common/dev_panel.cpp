// The developer panel's view of the event log and the settings store.
#include "platform/common/dev_panel.h"

#include <nlohmann/json.hpp>
#include <variant>

#include "engine/json_text.h"

namespace aquaturn::platform {
namespace {

// The newest `max_events` events, newest first.
std::vector<sdk::ServiceEvent> Newest(std::size_t max_events) {
  sdk::EventLog::Snapshot all = sdk::EventLog::events();
  std::vector<sdk::ServiceEvent> out;
  for (auto it = all.rbegin(); it != all.rend() && out.size() < max_events; ++it) {
    out.push_back(std::move(*it));
  }
  return out;
}

std::string ValueText(const engine::SettingsStore::Value& value) {
  nlohmann::json j;
  std::visit([&j](const auto& v) { j = v; }, value);
  return engine::JsonDump(j);
}

}  // namespace

std::string DevPanelEventLine(const sdk::ServiceEvent& event) {
  std::string line = event.service + "  " + event.name;
  for (std::size_t i = 0; i < event.parameters.size(); ++i) {
    line += (i == 0 ? "  " : ", ") + event.parameters[i].first + "=" + event.parameters[i].second;
  }
  return line;
}

std::vector<std::string> DevPanelLines(const engine::SettingsStore* settings,
                                       std::size_t max_events) {
  std::vector<std::string> lines;
  lines.push_back("Service events, newest first (" + std::to_string(sdk::EventLog::dropped()) +
                  " dropped)");
  std::vector<sdk::ServiceEvent> events = Newest(max_events);
  if (events.empty()) lines.push_back("(none yet)");
  for (const sdk::ServiceEvent& e : events) lines.push_back(DevPanelEventLine(e));
  if (settings) {
    lines.push_back("Settings");
    for (const auto& [key, value] : settings->values())
      lines.push_back(key + " = " + ValueText(value));
  }
  return lines;
}

std::string DevPanelJson(const engine::SettingsStore* settings, std::size_t max_events) {
  nlohmann::json out;
  out["events"] = nlohmann::json::array();
  for (const sdk::ServiceEvent& e : Newest(max_events)) {
    nlohmann::json parameters = nlohmann::json::array();
    for (const auto& [key, value] : e.parameters) parameters.push_back({key, value});
    out["events"].push_back({{"service", e.service}, {"name", e.name}, {"parameters", parameters}});
  }
  out["dropped"] = sdk::EventLog::dropped();
  out["settings"] = settings ? nlohmann::json::parse(settings->ToJson(), nullptr, false)
                             : nlohmann::json::object();
  // Texts from outside services may hold broken UTF-8: replaced, never thrown over.
  return engine::JsonDump(out);
}

}  // namespace aquaturn::platform
