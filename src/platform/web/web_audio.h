// Sound and touch feedback in the browser: Web Audio for the clips, navigator.vibrate.
#pragma once

#include <string>

#include "engine/audio.h"
#include "engine/haptics.h"

namespace aquaturn::web {

// Plays the game's clips, synthesised here by the same recipes the native `aquaturn sounds`
// writes as .wav files, so the download carries no sound files. The browser lets sound start
// only after the player's first touch, so the clips become Web Audio buffers then; a clip without
// a recipe stays silent, and so does anything requested before that touch or before Synthesize.
class WebAudio final : public engine::AudioBackend {
 public:
  WebAudio();
  // Synthesises every clip (once; later calls do nothing). The game calls it just after its
  // first frame, so the start-up draws first and the sounds are ready before any touch.
  void Synthesize();
  bool synthesized() const { return synthesized_; }
  void Play(const std::string& clip, float volume) override;
  // Milliseconds the synthesis of every clip took.
  double synthesis_ms() const { return synthesis_ms_; }

 private:
  bool synthesized_ = false;
  double synthesis_ms_ = 0;
};

// Light, medium and heavy impacts as vibrations of 10, 20 and 35 ms, where the browser has them.
class WebHaptics final : public engine::HapticsBackend {
 public:
  void Impact(engine::HapticImpact impact) override;
};

}  // namespace aquaturn::web
