// Routing of haptic impacts to the front end's back end.
#include "engine/haptics.h"

namespace engine {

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
