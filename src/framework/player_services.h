// Where the player services find the outside services, the build's service settings, the
// wall clock and their own random generator.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "engine/component.h"
#include "engine/context.h"
#include "sdk/local_services.h"
#include "sdk/services.h"

namespace aquaturn {

class PlayerServices {
 public:
  // The services of this run; `ads` stays null when the build configures no ad service.
  static inline engine::PerGame<sdk::ProgressionAnalytics*> progression{nullptr};
  static inline engine::PerGame<sdk::EventAnalytics*> events{nullptr};
  static inline engine::PerGame<sdk::AdSdk*> ads{nullptr};
  static inline engine::PerGame<sdk::AttributionSdk*> attribution{nullptr};
  static inline engine::PerGame<sdk::AttributionPlugin*> attribution_plugin{nullptr};
  static inline engine::PerGame<sdk::SimCountry*> sim{nullptr};
  static inline engine::PerGame<sdk::NotificationService*> notifications{nullptr};

  // Whole seconds since 1970-01-01 00:00 UTC, and the millisecond of the local time. Tests
  // replace them.
  static inline engine::PerGame<std::function<std::int64_t()>> utc_seconds;
  static inline engine::PerGame<std::function<int()>> local_millisecond;
  static std::int64_t UtcSeconds();
  static int LocalMillisecond();
  // Makes the wall clock run with the game's unscaled clock from `start_utc`: a front end with
  // a virtual clock then gives the same ids and retention days on every replay.
  static void FollowGameClock(std::int64_t start_utc);

  // Forgets every service and restores the clocks; the main-thread queue is emptied.
  static void Reset();
};

// The services' own random generator: the A/B draw and the ad user id never touch the game's
// generator, so the same seed and input give the same play whatever the services do.
class ServiceRandom {
 public:
  static void InitState(std::uint32_t seed) { engine_->seed(seed); }
  // Uniform in [0, 1], both ends included.
  static float Value() { return static_cast<float>(engine_() >> 8) / 16777215.0f; }
  // Uniform integer in [min, max_exclusive); min when the range is empty.
  static int Range(int min, int max_exclusive);

 private:
  static inline engine::PerGame<std::mt19937> engine_{1};
};

// Runs first in every frame's service work: the local services' timed answers, then every
// callback the services posted since the last frame, on the main thread.
class ServicesPump final : public engine::ComponentBase<ServicesPump> {
 public:
  std::shared_ptr<sdk::LocalServices> _local;  // null when real services are wired
  void Update() override;
};

}  // namespace aquaturn
