// The desktop's haptics log.
#include "platform/desktop/log_haptics.h"

#include <string>

#include "engine/log.h"

namespace aquaturn::desktop {

// The kind is used directly as an index, so its values must stay within the three slots of the
// arrays. The first impact is logged here and left out of the later counts.
void LogHaptics::Impact(engine::HapticImpact impact) {
  const auto k = static_cast<std::size_t>(impact);
  if (!seen_[k]) {
    seen_[k] = true;
    engine::Log::Info(std::string("Haptics: ") + engine::HapticImpactName(impact) +
                      " impact (no vibration on the desktop)");
    return;
  }
  ++since_summary_[k];
}

// The interval restarts even when there was nothing to report, and each count is cleared as it is
// written out.
void LogHaptics::Tick(double now) {
  if (now - last_summary_ < kSummarySeconds) return;
  last_summary_ = now;
  std::string text;
  for (std::size_t k = 0; k < since_summary_.size(); ++k) {
    if (since_summary_[k] == 0) continue;
    text += (text.empty() ? "" : ", ") + std::to_string(since_summary_[k]) + " " +
            engine::HapticImpactName(static_cast<engine::HapticImpact>(k));
    since_summary_[k] = 0;
  }
  if (!text.empty()) engine::Log::Info("Haptics: " + text + " impacts in the last 5 s");
}

}  // namespace aquaturn::desktop
