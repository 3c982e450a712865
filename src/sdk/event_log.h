// What the game told the outside services, kept so headless runs and tests can read it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace aquaturn::sdk {

struct ServiceEvent {
  std::string service;  // "progression", "events", "ads", ...
  std::string name;
  std::vector<std::pair<std::string, std::string>> parameters;
};

class EventLog {
 public:
  static void Record(ServiceEvent event) { events().push_back(std::move(event)); }
  static std::vector<ServiceEvent>& events() {
    static std::vector<ServiceEvent> log;
    return log;
  }
  static std::vector<ServiceEvent> Take() {
    std::vector<ServiceEvent> out;
    out.swap(events());
    return out;
  }
};

}  // namespace aquaturn::sdk
