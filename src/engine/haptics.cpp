// Routing of haptic impacts to the front end's back end.
#include "engine/haptics.h"

namespace engine {

HapticsBackend* Haptics::backend_ = nullptr;

const char* HapticImpactName(HapticImpact impact) {
  switch (impact) {
    case HapticImpact::kLight:
      return "light";
    case HapticImpact::kMedium:
      return "medium";
    case HapticImpact::kHeavy:
      return "heavy";
  }
  return "light";
}

}  // namespace engine
