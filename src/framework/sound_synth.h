// The game's sound effects, synthesised from a few tones and noise (no recorded assets). The
// native `aquaturn sounds` writes them as .wav files for the desktop; the browser game runs the
// same recipes at start-up, and gets the same samples bit for bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aquaturn {

constexpr int kSoundRate = 22050;  // samples a second: plenty for short effects, half the bytes

struct SoundClip {
  const char* name;         // the clip name the scene's audio sources use; file <name>.wav
  const char* description;  // what it should sound like
  double peak;              // loudest sample, of full scale: effects that repeat are softer
};

// Every clip the game's sound effects name, in the order of the effects.
const std::vector<SoundClip>& SoundClips();

// The samples of one clip, mono at kSoundRate; empty for a name that is not a clip.
std::vector<std::int16_t> SynthesizeClip(const std::string& name);

// A 16-bit mono PCM WAV file of the samples.
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int rate);

}  // namespace aquaturn
