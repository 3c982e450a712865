// Sound on the desktop: the game's WAV clips mixed by SDL audio, one voice per clip.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace aquaturn::desktop {

class SdlAudio final : public engine::AudioBackend {
 public:
  // Opens the default output and loads every <clip>.wav of `sounds_dir`. Without a device or
  // without the files the game plays on in silence; the log says why.
  explicit SdlAudio(const std::string& sounds_dir);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Restarts the clip from its beginning at `volume` (the source's volume times the master).
  void Play(const std::string& clip, float volume) override;
  int clips_loaded() const { return static_cast<int>(voices_.size()); }

 private:
  struct Voice {
    std::vector<std::int16_t> samples;  // at the device's rate, mono
    std::size_t position = 0;
    float volume = 0;
    bool playing = false;
  };
  static void Callback(void* self, Uint8* stream, int bytes);
  void Mix(std::int16_t* out, int frames);
  void LoadClips(const std::string& sounds_dir);

  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec format_{};
  std::mutex mutex_;  // voices are started by the game and read by the audio thread
  std::map<std::string, Voice> voices_;
  std::set<std::string> reported_missing_;
};

}  // namespace aquaturn::desktop
