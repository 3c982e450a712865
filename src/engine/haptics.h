// Haptic impacts (light, medium, heavy) and the device back end that makes them felt.
#pragma once

#include <vector>

#include "engine/context.h"

namespace engine {

enum class HapticImpact { kLight, kMedium, kHeavy };

const char* HapticImpactName(HapticImpact impact);

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void Impact(HapticImpact impact) = 0;
};

class Haptics {
 public:
  static void SetBackend(HapticsBackend* backend) { backend_ = backend; }
  static void Impact(HapticImpact impact) {
    if (HapticsBackend* backend = backend_) backend->Impact(impact);
  }

 private:
  static inline PerGame<HapticsBackend*> backend_{nullptr};
};

// Keeps every impact; what headless runs and tests feel.
class RecordingHaptics final : public HapticsBackend {
 public:
  void Impact(HapticImpact impact) override { impacts_.push_back(impact); }
  const std::vector<HapticImpact>& impacts() const { return impacts_; }
  void Clear() { impacts_.clear(); }

 private:
  std::vector<HapticImpact> impacts_;
};

}  // namespace engine
