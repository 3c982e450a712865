// The player services' registry, wall clock, random generator and callback pump.
#include "framework/player_services.h"

#include <chrono>

#include "engine/time.h"
#include "sdk/main_thread_queue.h"

namespace aquaturn {

std::int64_t PlayerServices::UtcSeconds() {
  if (utc_seconds) return utc_seconds();
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

int PlayerServices::LocalMillisecond() {
  if (local_millisecond) return local_millisecond();
  using namespace std::chrono;
  return static_cast<int>(
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 1000);
}

void PlayerServices::FollowGameClock(std::int64_t start_utc) {
  utc_seconds = [start_utc] {
    return start_utc + static_cast<std::int64_t>(engine::Time::unscaledTime());
  };
  local_millisecond = [] {
    return static_cast<int>(static_cast<std::int64_t>(engine::Time::unscaledTime() * 1000.0) %
                            1000);
  };
}

void PlayerServices::Reset() {
  progression = nullptr;
  events = nullptr;
  ads = nullptr;
  attribution = nullptr;
  attribution_plugin = nullptr;
  sim = nullptr;
  notifications = nullptr;
  utc_seconds = nullptr;
  local_millisecond = nullptr;
  sdk::MainThreadQueue::Clear();
  sdk::AdPlaceholder::Reset();
}

int ServiceRandom::Range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  std::uniform_int_distribution<int> d(min, max_exclusive - 1);
  return d(engine_.get());
}

void ServicesPump::Update() {
  if (_local) _local->Update(engine::Time::unscaledTime());
  sdk::MainThreadQueue::Drain();
}

}  // namespace aquaturn
