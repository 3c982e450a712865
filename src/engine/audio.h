// Sound playback: audio sources on scene objects, the master volume, and the device back end.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/context.h"

namespace engine {

// What a front end provides to make sounds heard.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts the clip from its beginning; a clip still playing restarts.
  virtual void Play(const std::string& clip, float volume) = 0;
};

// One game's sound output, kept in its context.
struct AudioOut {
  AudioBackend* backend = nullptr;
  float master_volume = 1.0f;
};

class Audio {
 public:
  static void SetBackend(AudioBackend* backend) { out_->backend = backend; }
  // Master volume 0..1 applied to every source (the ad mediation mutes the game with it).
  static float masterVolume() { return out_->master_volume; }
  static void SetMasterVolume(float volume) { out_->master_volume = volume; }
  static void Play(const std::string& clip, float volume);

 private:
  static inline PerGame<AudioOut> out_;
};

// One prepared sound effect.
class AudioSource final : public ComponentBase<AudioSource> {
 public:
  AudioSource() = default;
  explicit AudioSource(std::string clip) : clip_(std::move(clip)) {}
  const std::string& clip() const { return clip_; }
  void Play() const { Audio::Play(clip_, volume_ * Audio::masterVolume()); }

 private:
  std::string clip_;
  float volume_ = 1;
};

// Keeps every request; what headless runs and tests hear.
class RecordingAudio final : public AudioBackend {
 public:
  struct Played {
    std::string clip;
    float volume;
  };
  void Play(const std::string& clip, float volume) override { played_.push_back({clip, volume}); }
  const std::vector<Played>& played() const { return played_; }
  void Clear() { played_.clear(); }

 private:
  std::vector<Played> played_;
};

}  // namespace engine
