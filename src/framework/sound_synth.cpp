// Recipes of the sound effects: enveloped sines, pitch sweeps and a little filtered noise.
#include "framework/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace aquaturn {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// A buffer of float samples that recipes add voices into.
class Mix {
 public:
  explicit Mix(double seconds) : s_(static_cast<std::size_t>(seconds * kSoundRate), 0.0) {}

  // A tone from `start` lasting `length` seconds whose frequency glides exponentially from
  // f0 to f1 Hz, decaying exponentially with time constant `decay` s.
  // `overtone` adds that much of the second harmonic (bell and wood colour).
  void Tone(double start, double length, double f0, double f1, double gain, double decay,
            double overtone = 0) {
    double phase = 0;
    const std::size_t first = Index(start);
    const std::size_t count = static_cast<std::size_t>(length * kSoundRate);
    for (std::size_t i = 0; i < count && first + i < s_.size(); ++i) {
      const double t = static_cast<double>(i) / kSoundRate;
      const double f = f0 * std::pow(f1 / f0, t / length);
      phase += kTwoPi * f / kSoundRate;
      // 3 ms attack, the decay, and an 8 ms release so a tone never stops with a click.
      const double release = std::min(1.0, (length - t) / 0.008);
      const double env = std::min(1.0, t / 0.003) * std::exp(-t / decay) * release;
      s_[first + i] += gain * env * (std::sin(phase) + overtone * std::sin(2 * phase));
    }
  }

  // A burst of noise smoothed by a one-pole low-pass filter (`smoothing` 0 bright .. 1 dull).
  void Noise(double start, double length, double gain, double decay, double smoothing) {
    const std::size_t first = Index(start);
    const std::size_t count = static_cast<std::size_t>(length * kSoundRate);
    double lp = 0;
    for (std::size_t i = 0; i < count && first + i < s_.size(); ++i) {
      const double t = static_cast<double>(i) / kSoundRate;
      lp = smoothing * lp + (1 - smoothing) * NextNoise();
      const double release = std::min(1.0, (length - t) / 0.005);
      s_[first + i] += gain * std::exp(-t / decay) * release * lp;
    }
  }

  // Scales to `peak` of full scale and fades both ends, so no clip starts or stops with a
  // click.
  std::vector<std::int16_t> Finish(double peak_wanted) {
    const std::size_t fade_in = kSoundRate / 500;   // 2 ms
    const std::size_t fade_out = kSoundRate / 100;  // 10 ms
    for (std::size_t i = 0; i < s_.size(); ++i) {
      double g = 1;
      if (i < fade_in) g = static_cast<double>(i) / fade_in;
      if (s_.size() - 1 - i < fade_out)
        g = std::min(g, static_cast<double>(s_.size() - 1 - i) / fade_out);
      s_[i] *= g;
    }
    double peak = 0;
    for (double v : s_) peak = std::max(peak, std::abs(v));
    std::vector<std::int16_t> out(s_.size());
    const double scale = peak > 0 ? peak_wanted * 32767 / peak : 0;
    for (std::size_t i = 0; i < s_.size(); ++i) {
      out[i] = static_cast<std::int16_t>(std::lround(s_[i] * scale));
    }
    return out;
  }

 private:
  std::size_t Index(double seconds) const {
    return static_cast<std::size_t>(std::max(0.0, seconds) * kSoundRate);
  }
  // A fixed linear congruential sequence: the same samples on every build, native or browser.
  double NextNoise() {
    noise_ = noise_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(noise_ >> 11) / static_cast<double>(1ULL << 53) * 2 - 1;
  }

  std::vector<double> s_;
  std::uint64_t noise_ = 0x2545F4914F6CDD1DULL;
};

// Equal-tempered note frequencies, Hz.
constexpr double C5 = 523.25, E5 = 659.26, G5 = 783.99, C6 = 1046.50, G4 = 392.00, B5 = 987.77,
                 E6 = 1318.51, A5 = 880.00;

Mix WaterDrop() {
  // The classic drop: a short sine whose pitch leaps up as the bubble closes.
  Mix m(0.16);
  m.Tone(0, 0.14, 500, 1500, 1.0, 0.045);
  return m;
}

Mix ButtonClick() {
  // Crisp and tiny: a high tick over a brief bright noise.
  Mix m(0.05);
  m.Tone(0, 0.04, 2400, 1800, 0.8, 0.008);
  m.Noise(0, 0.02, 0.5, 0.004, 0.3);
  return m;
}

Mix BallsHit() {
  // Bubbly: three little rising blips at different pitches, a patter of water.
  Mix m(0.16);
  m.Tone(0.000, 0.05, 700, 1000, 1.0, 0.015);
  m.Tone(0.035, 0.05, 900, 1300, 0.7, 0.015);
  m.Tone(0.075, 0.05, 780, 1150, 0.5, 0.015);
  return m;
}

Mix FillBowl() {
  // A rising fill: a soft sweep upwards with bubbles on top.
  Mix m(0.40);
  m.Tone(0, 0.38, 320, 820, 0.8, 0.25);
  for (int i = 0; i < 5; ++i)
    m.Tone(0.05 + 0.06 * i, 0.04, 900 + 80 * i, 1400 + 90 * i, 0.25, 0.012);
  return m;
}

Mix LevelWin() {
  // A small jingle: C E G climbing to a ringing high C, bell-coloured.
  Mix m(0.85);
  const double notes[] = {C5, E5, G5};
  for (int i = 0; i < 3; ++i) m.Tone(0.11 * i, 0.25, notes[i], notes[i], 0.7, 0.09, 0.3);
  m.Tone(0.33, 0.5, C6, C6, 0.9, 0.2, 0.3);
  m.Tone(0.33, 0.5, G5, G5, 0.35, 0.2);
  return m;
}

Mix RotatePipe() {
  // A wooden turn: two dull knocks, a low body with a hollow overtone and a soft scrape.
  Mix m(0.14);
  m.Tone(0.00, 0.07, 260, 200, 1.0, 0.018, 0.5);
  m.Noise(0.00, 0.03, 0.35, 0.008, 0.75);
  m.Tone(0.06, 0.07, 320, 240, 0.6, 0.016, 0.5);
  return m;
}

Mix Dead() {
  // A sad fall in pitch.
  Mix m(0.45);
  m.Tone(0, 0.43, 440, 160, 0.9, 0.2, 0.2);
  return m;
}

Mix FinishLevel() {
  // A short rising fanfare, G C E.
  Mix m(0.55);
  const double notes[] = {G4, C5, E5};
  for (int i = 0; i < 3; ++i) m.Tone(0.09 * i, 0.35, notes[i], notes[i], 0.8, 0.12, 0.25);
  return m;
}

Mix HitFinishLine() {
  // One bright ding.
  Mix m(0.40);
  m.Tone(0, 0.38, E6, E6, 1.0, 0.12, 0.2);
  return m;
}

Mix Reward() {
  // Sparkles: a quick run of high notes.
  Mix m(0.50);
  const double notes[] = {C6, E6, G5 * 2, C6 * 2};
  for (int i = 0; i < 4; ++i) m.Tone(0.06 * i, 0.25, notes[i], notes[i], 0.6, 0.08, 0.15);
  return m;
}

Mix CoinsCollected() {
  // Two quick notes, the second held.
  Mix m(0.40);
  m.Tone(0.00, 0.08, B5, B5, 0.8, 0.05);
  m.Tone(0.07, 0.32, E6, E6, 0.9, 0.12);
  return m;
}

Mix Countdown() {
  // A clean short beep.
  Mix m(0.18);
  m.Tone(0, 0.16, A5, A5, 1.0, 0.08);
  return m;
}

struct Recipe {
  SoundClip clip;
  Mix (*make)();
};

const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> recipes = {
      {{"water_drop", "a soft water drop", 0.6}, WaterDrop},
      {{"dead", "a falling tone", 0.7}, Dead},
      {{"finish_level", "a short rising fanfare", 0.7}, FinishLevel},
      {{"reward", "a run of sparkles", 0.7}, Reward},
      {{"coins_collected", "two quick coin notes", 0.7}, CoinsCollected},
      {{"button_click", "a crisp click", 0.55}, ButtonClick},
      {{"hit_finish_line", "one bright ding", 0.7}, HitFinishLine},
      {{"countdown", "a short beep", 0.6}, Countdown},
      {{"balls_hit", "a bubbly patter", 0.4}, BallsHit},
      {{"fill_bowl", "a rising fill", 0.45}, FillBowl},
      {{"level_win", "a small win jingle", 0.7}, LevelWin},
      {{"rotate_pipe", "a wooden turn", 0.6}, RotatePipe},
  };
  return recipes;
}

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

const std::vector<SoundClip>& SoundClips() {
  static const std::vector<SoundClip> clips = [] {
    std::vector<SoundClip> c;
    for (const Recipe& r : Recipes()) c.push_back(r.clip);
    return c;
  }();
  return clips;
}

std::vector<std::int16_t> SynthesizeClip(const std::string& name) {
  for (const Recipe& r : Recipes()) {
    if (name == r.clip.name) return r.make().Finish(r.clip.peak);
  }
  return {};
}

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int rate) {
  const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + data_bytes);
  PutTag(out, "RIFF");
  Put32(out, 36 + data_bytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);  // PCM format block
  Put16(out, 1);   // PCM
  Put16(out, 1);   // mono
  Put32(out, static_cast<std::uint32_t>(rate));
  Put32(out, static_cast<std::uint32_t>(rate) * 2);  // bytes a second
  Put16(out, 2);                                     // bytes a frame
  Put16(out, 16);                                    // bits a sample
  PutTag(out, "data");
  Put32(out, data_bytes);
  for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace aquaturn
