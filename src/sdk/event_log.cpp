// The bounded service event log.
#include "sdk/event_log.h"

#include <deque>
#include <mutex>

#include "engine/context.h"

namespace aquaturn::sdk {
namespace {

struct State {
  std::mutex mutex;
  std::deque<ServiceEvent> events;
  std::size_t untaken = 0;  // newest events not yet returned by Take
  std::uint64_t dropped = 0;
};

// Each game keeps its own log (see engine/context.h).
engine::PerGame<State> log_state;

State& Log() { return log_state; }

}  // namespace

void EventLog::Record(ServiceEvent event) {
  State& s = Log();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.events.size() == kCapacity) {
    s.events.pop_front();
    if (s.untaken == kCapacity) {
      --s.untaken;
      ++s.dropped;
    }
  }
  s.events.push_back(std::move(event));
  ++s.untaken;
}

std::vector<ServiceEvent> EventLog::Take() {
  State& s = Log();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<ServiceEvent> out(s.events.end() - static_cast<std::ptrdiff_t>(s.untaken),
                                s.events.end());
  s.untaken = 0;
  return out;
}

EventLog::Snapshot EventLog::events() {
  State& s = Log();
  std::lock_guard<std::mutex> lock(s.mutex);
  return Snapshot(s.events.begin(), s.events.end());
}

void EventLog::Snapshot::clear() {
  std::vector<ServiceEvent>::clear();
  EventLog::Clear();
}

std::uint64_t EventLog::dropped() {
  State& s = Log();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.dropped;
}

void EventLog::Clear() {
  State& s = Log();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.events.clear();
  s.untaken = 0;
  s.dropped = 0;
}

}  // namespace aquaturn::sdk
