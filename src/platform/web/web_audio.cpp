// Web Audio and vibration back ends.
#include "platform/web/web_audio.h"

#include <emscripten.h>

namespace aquaturn::web {
namespace {

// Creates the audio state and unlocks it on the first touch, click or key: the context is
// resumed inside that gesture and every clip of the folder is decoded.
// clang-format off
EM_JS(void, AudioSetUp, (const char* folder_ptr), {
  const folder = UTF8ToString(folder_ptr);
  const audio = {context : null, buffers : {}, playing : {}};
  Module.aquaturnAudio = audio;
  const unlock = () => {
    if (audio.context) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      audio.context = new Context();
    } catch (e) {
      console.warn("Audio: no context: " + e);
      return;
    }
    audio.context.resume();
    let names = [];
    try {
      names = FS.readdir(folder).filter((n) => n.endsWith(".wav"));
    } catch (e) {
      return;  // no sounds in this package
    }
    for (const name of names) {
      const bytes = FS.readFile(folder + "/" + name);
      const clip = name.slice(0, -4);
      audio.context
          .decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length))
          .then((buffer) => { audio.buffers[clip] = buffer; })
          .catch((e) => console.warn("Audio: " + folder + "/" + name + " is not a sound: " + e));
    }
  };
  for (const type of["touchend", "mouseup", "keydown"]) {
    window.addEventListener(type, unlock, {capture : true, passive : true});
  }
});
// clang-format on

// clang-format off
EM_JS(void, AudioPlay, (const char* clip_ptr, float volume), {
  const audio = Module.aquaturnAudio;
  if (!audio || !audio.context) return;
  const clip = UTF8ToString(clip_ptr);
  const buffer = audio.buffers[clip];
  if (!buffer) return;
  const old = audio.playing[clip];
  if (old) {
    try {
      old.stop();
    } catch (e) {
    }
  }
  const source = audio.context.createBufferSource();
  source.buffer = buffer;
  const gain = audio.context.createGain();
  gain.gain.value = volume;
  source.connect(gain).connect(audio.context.destination);
  source.onended = () => {
    if (audio.playing[clip] === source) delete audio.playing[clip];
  };
  audio.playing[clip] = source;
  source.start();
});
// clang-format on

// clang-format off
EM_JS(void, Vibrate, (int milliseconds), {
  if (!navigator.vibrate) return;
  // Before the player's first touch the browser refuses (and complains on the console).
  if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
  try {
    navigator.vibrate(milliseconds);
  } catch (e) {
  }
});
// clang-format on

}  // namespace

WebAudio::WebAudio(const std::string& folder) { AudioSetUp(folder.c_str()); }

void WebAudio::Play(const std::string& clip, float volume) {
  if (volume <= 0) return;
  AudioPlay(clip.c_str(), volume);
}

void WebHaptics::Impact(engine::HapticImpact impact) {
  switch (impact) {
    case engine::HapticImpact::kLight:
      Vibrate(10);
      break;
    case engine::HapticImpact::kMedium:
      Vibrate(20);
      break;
    case engine::HapticImpact::kHeavy:
      Vibrate(35);
      break;
  }
}

}  // namespace aquaturn::web
