// Sound and touch feedback in the browser: Web Audio for the clips, navigator.vibrate.
#pragma once

#include <string>

#include "engine/audio.h"
#include "engine/haptics.h"

namespace aquaturn::web {

// Plays "<folder>/<clip>.wav" from the data package. The browser lets sound start only after
// the player's first touch, so the clips are decoded then; a clip the package lacks stays
// silent, and so does anything requested before that touch.
class WebAudio final : public engine::AudioBackend {
 public:
  explicit WebAudio(const std::string& folder);
  void Play(const std::string& clip, float volume) override;
};

// Light, medium and heavy impacts as vibrations of 10, 20 and 35 ms, where the browser has them.
class WebHaptics final : public engine::HapticsBackend {
 public:
  void Impact(engine::HapticImpact impact) override;
};

}  // namespace aquaturn::web
