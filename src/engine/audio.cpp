// Routing of sound requests to the front end's back end.
#include "engine/audio.h"

namespace engine {

void Audio::Play(const std::string& clip, float volume) {
  if (AudioBackend* backend = out_->backend) backend->Play(clip, volume);
}

}  // namespace engine
