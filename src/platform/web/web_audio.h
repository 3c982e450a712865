// Sound and touch feedback in the browser: Web Audio for the clips, navigator.vibrate.
#pragma once

#include <string>

#include "engine/audio.h"
#include "engine/haptics.h"

namespace aquaturn::web {

// Plays the game's clips, synthesised here at start-up by the same recipes the native
// `aquaturn sounds` writes as .wav files, so the download carries no sound files. The browser
// lets sound start only after the player's first touch, so the clips become Web Audio buffers
// then; a clip without a recipe stays silent, and so does anything requested before that touch.
class WebAudio final : public engine::AudioBackend {
 public:
  WebAudio();
  void Play(const std::string& clip, float volume) override;
  // Milliseconds the synthesis of every clip took at start-up.
  double synthesis_ms() const { return synthesis_ms_; }

 private:
  double synthesis_ms_ = 0;
};

// Light, medium and heavy impacts as vibrations of 10, 20 and 35 ms, where the browser has them.
class WebHaptics final : public engine::HapticsBackend {
 public:
  void Impact(engine::HapticImpact impact) override;
};

}  // namespace aquaturn::web
