// Routing of sound requests to the front end's back end.
#include "engine/audio.h"

namespace engine {

AudioBackend* Audio::backend_ = nullptr;
float Audio::master_volume_ = 1.0f;

void Audio::Play(const std::string& clip, float volume) {
  if (backend_) backend_->Play(clip, volume);
}

}  // namespace engine
