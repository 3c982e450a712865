// Web Audio and vibration back ends.
#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "framework/sound_synth.h"

namespace aquaturn::web {
namespace {

// Creates the audio state and unlocks it on the first touch, click or key: the context is
// resumed inside that gesture and every clip handed over by AudioAddClip becomes a buffer (a clip
// handed over later becomes one at once).
// clang-format off
EM_JS(void, AudioSetUp, (), {
  const audio = {context : null, clips : {}, buffers : {}, playing : {}};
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
    for (const clip in audio.clips) {
      const samples = audio.clips[clip].samples;
      try {
        const buffer = audio.context.createBuffer(1, samples.length, audio.clips[clip].rate);
        buffer.getChannelData(0).set(samples);
        audio.buffers[clip] = buffer;
      } catch (e) {
        console.warn("Audio: " + clip + " cannot be played: " + e);
      }
    }
  };
  for (const type of["touchend", "mouseup", "keydown"]) {
    window.addEventListener(type, unlock, {capture : true, passive : true});
  }
});
// clang-format on

// Keeps one clip's 16-bit samples as the floats Web Audio plays, scaled the way browsers decode
// 16-bit PCM (s / 32768). (`short`: the macro's parameter list cannot name std::int16_t.)
// clang-format off
EM_JS(void, AudioAddClip, (const char* clip_ptr, const short* samples, int count, int rate), {
  const pcm = HEAP16.subarray(samples >> 1, (samples >> 1) + count);
  const floats = new Float32Array(count);
  for (let i = 0; i < count; ++i) floats[i] = pcm[i] / 32768;
  const audio = Module.aquaturnAudio;
  const clip = UTF8ToString(clip_ptr);
  audio.clips[clip] = {samples : floats, rate : rate};
  if (audio.context) {  // the first touch came first
    try {
      const buffer = audio.context.createBuffer(1, count, rate);
      buffer.getChannelData(0).set(floats);
      audio.buffers[clip] = buffer;
    } catch (e) {
      console.warn("Audio: " + clip + " cannot be played: " + e);
    }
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

WebAudio::WebAudio() { AudioSetUp(); }

void WebAudio::Synthesize() {
  if (synthesized_) return;
  synthesized_ = true;
  const double start = emscripten_get_now();
  for (const SoundClip& clip : SoundClips()) {
    const std::vector<std::int16_t> samples = SynthesizeClip(clip.name);
    AudioAddClip(clip.name, samples.data(), static_cast<int>(samples.size()), kSoundRate);
  }
  synthesis_ms_ = emscripten_get_now() - start;
}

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
