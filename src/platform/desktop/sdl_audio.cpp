// Loading the clips into the device's format and mixing the voices on SDL's audio thread.
#include "platform/desktop/sdl_audio.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/log.h"

namespace aquaturn::desktop {

// The device is opened before the clips are loaded because they are converted to its rate. It
// starts paused, so the callback does not run until the last line. If opening fails, device_ stays
// 0 and Play does nothing.
SdlAudio::SdlAudio(const std::string& sounds_dir) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log::Warning(std::string("Audio: no sound device (") + SDL_GetError() +
                         "); playing silently");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 12 ms a buffer: a tap is heard at once
  want.callback = &SdlAudio::Callback;
  want.userdata = this;
  // The 0 at the end allows no changes to the format: SDL converts for the hardware itself, and
  // Mix can count on 16-bit mono.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &format_, 0);
  if (device_ == 0) {
    engine::Log::Warning(std::string("Audio: cannot open the sound device (") + SDL_GetError() +
                         "); playing silently");
    return;
  }
  LoadClips(sounds_dir);
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  // Closing waits for a running callback to finish, so Mix is done before the voices are
  // destroyed.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::LoadClips(const std::string& sounds_dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(sounds_dir, ec)) {
    engine::Log::Warning("Audio: " + sounds_dir +
                         ": no folder of sounds (the build makes it: aquaturn sounds)");
    return;
  }
  // With the error code, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(sounds_dir, ec)) {
    if (entry.path().extension() != ".wav") continue;
    const std::string path = entry.path().string();
    SDL_AudioSpec file_format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &file_format, &buffer, &length)) {
      engine::Log::Warning("Audio: " + path + ": " + SDL_GetError());
      continue;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, file_format.format, file_format.channels, file_format.freq,
                          AUDIO_S16SYS, 1, format_.freq) < 0) {
      engine::Log::Warning("Audio: " + path + ": cannot convert (" + SDL_GetError() + ")");
      SDL_FreeWAV(buffer);
      continue;
    }
    // SDL converts in place, so the buffer must have room for the growth: 8-bit mono at 22050 Hz
    // becomes four times as long as 16-bit at 44100.
    std::vector<Uint8> data(static_cast<std::size_t>(length) *
                            static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::copy(buffer, buffer + length, data.begin());
    SDL_FreeWAV(buffer);
    cvt.buf = data.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
      engine::Log::Warning("Audio: " + path + ": cannot convert (" + SDL_GetError() + ")");
      continue;
    }
    // The converted length can be smaller than the buffer, so the rest of it must not be played.
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    Voice voice;
    voice.samples.resize(bytes / 2);
    std::memcpy(voice.samples.data(), data.data(), voice.samples.size() * 2);
    std::lock_guard<std::mutex> lock(mutex_);
    // The key is the file name without its extension: "tap.wav" is played as "tap".
    voices_[entry.path().stem().string()] = std::move(voice);
  }
  engine::Log::Info("Audio: " + std::to_string(voices_.size()) + " sounds from " + sounds_dir +
                    " at " + std::to_string(format_.freq) + " Hz");
}

void SdlAudio::Play(const std::string& clip, float volume) {
  if (device_ == 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = voices_.find(clip);
  if (it == voices_.end()) {
    // The insert succeeds once per name, so a missing clip is reported a single time however often
    // it is played.
    if (reported_missing_.insert(clip).second)
      engine::Log::Warning("Audio: no sound \"" + clip + "\"");
    return;
  }
  // Each clip has one voice, so playing it again while it sounds cuts it off and starts it over.
  it->second.position = 0;
  it->second.volume = std::clamp(volume, 0.0f, 1.0f);
  it->second.playing = true;
}

void SdlAudio::Callback(void* self, Uint8* stream, int bytes) {
  // SDL counts in bytes and a mono sample takes two: 1024 bytes are 512 samples.
  static_cast<SdlAudio*>(self)->Mix(reinterpret_cast<std::int16_t*>(stream), bytes / 2);
}

// Runs on SDL's audio thread and holds the lock for the whole buffer, so a Play at that moment
// waits.
void SdlAudio::Mix(std::int16_t* out, int frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (int i = 0; i < frames; ++i) {
    float sum = 0;
    for (auto& [name, v] : voices_) {
      if (!v.playing) continue;
      sum += static_cast<float>(v.samples[v.position]) * v.volume;
      if (++v.position >= v.samples.size()) v.playing = false;
    }
    // Loud voices together can leave the 16-bit range: 30000 + 30000 is held at 32767, where a
    // plain conversion could not represent it.
    out[i] = static_cast<std::int16_t>(std::clamp(sum, -32768.0f, 32767.0f));
  }
}

}  // namespace aquaturn::desktop
