// What the game told the outside services: a bounded log that headless runs print and the
// developer panel of the windowed builds shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace aquaturn::sdk {

struct ServiceEvent {
  std::string service;  // "progression", "events", "ads", "attribution", "notifications"
  std::string name;
  std::vector<std::pair<std::string, std::string>> parameters;
};

// Keeps the newest kCapacity events; older ones are dropped and counted, so a long session
// never grows the log. Safe to record from any thread (outside services call back on theirs).
class EventLog {
 public:
  static constexpr std::size_t kCapacity = 512;

  static void Record(ServiceEvent event);
  // The events recorded since the previous Take that are still kept, oldest first.
  static std::vector<ServiceEvent> Take();
  // A copy of everything kept, oldest first (the developer panel's view; does not move Take's
  // mark). Its clear() empties the log itself, as a front end starting a new game expects.
  class Snapshot : public std::vector<ServiceEvent> {
   public:
    using std::vector<ServiceEvent>::vector;
    void clear();
  };
  static Snapshot events();
  // Events pushed out of the log before any Take saw them.
  static std::uint64_t dropped();
  static void Clear();
};

}  // namespace aquaturn::sdk
