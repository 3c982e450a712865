// Haptics on the desktop: no motor to drive, so impacts only show in the log.
#pragma once

#include <array>

#include "engine/haptics.h"

namespace aquaturn::desktop {

// The first impact of each kind is logged at once; after that a count of them every few
// seconds, so water filling a bowl (a light impact every frame) does not flood the log.
class LogHaptics final : public engine::HapticsBackend {
 public:
  void Impact(engine::HapticImpact impact) override;
  // Called once per frame with the real time in seconds.
  void Tick(double now);

 private:
  static constexpr double kSummarySeconds = 5;
  std::array<int, 3> since_summary_{};
  std::array<bool, 3> seen_{};
  double last_summary_ = 0;
};

}  // namespace aquaturn::desktop
