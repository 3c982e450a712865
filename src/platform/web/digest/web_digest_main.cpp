// `aquaturn_web_digest`: the recorded plays under node, in the browser build's WebAssembly.
//
// Plays every golden play through the same headless game and run command as the native tests
// and compares the water's digests with the same constant table; exits 1 on the first play
// that differs, naming it and the step. Then synthesises every sound effect as the browser game
// does at start-up and compares its samples with the native `aquaturn sounds` .wav files; exits
// 1 naming the first clip and sample that differ. Also prints each play's milliseconds per fixed
// step (frames only, without loading; the median over --repeat plays), to set beside the native
// build's (aquaturn_bench --benchmark_filter=BM_GoldenPlay).
//
// With --steps BLOCKS it plays nothing and times the fixed step on the full board instead, at
// 250, 500, 1000 and 1500 particles (the water of aquaturn_bench BM_FixedStep/N), and prints one
// line "BM_FixedStep/N,<median microseconds>" for each (bench/compare_step.sh --web reads them).
//
// usage: node aquaturn_web_digest.js [--repeat N] [--sounds DIR] [--steps BLOCKS]
//                                    [DATA_DIR MASKS_DIR PLAYS_DIR]
// The folders default to the source tree's and the build's (the real file system, via node).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/sound_synth.h"
#include "game/golden_plays.h"
#include "platform/web/digest/step_timing.h"

namespace {

using aquaturn::golden::GoldenPlay;
using aquaturn::golden::PlayFolders;
using aquaturn::golden::PlayResult;

int Usage() {
  std::fprintf(stderr,
               "usage: aquaturn_web_digest [--repeat N] [--sounds DIR] [--steps BLOCKS] "
               "[DATA_DIR MASKS_DIR PLAYS_DIR]\n");
  return 2;
}

// Every clip synthesised here against `dir`/<clip>.wav, header and samples; 0 when all match.
int CompareSounds(const std::string& dir) {
  for (const aquaturn::SoundClip& clip : aquaturn::SoundClips()) {
    const std::string path = dir + "/" + clip.name + ".wav";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "web digest: %s: cannot read the native sound\n", path.c_str());
      return 1;
    }
    const std::vector<std::uint8_t> native(std::istreambuf_iterator<char>(in), {});
    const std::vector<std::int16_t> samples = aquaturn::SynthesizeClip(clip.name);
    const std::vector<std::uint8_t> here = aquaturn::EncodeWav(samples, aquaturn::kSoundRate);
    if (native != here) {
      const std::size_t n = std::min(native.size(), here.size());
      std::size_t at = 0;
      while (at < n && native[at] == here[at]) ++at;
      if (at < 44) {
        std::fprintf(
            stderr, "web digest: %s: the header differs at byte %zu (%zu bytes here, %zu native)\n",
            path.c_str(), at, here.size(), native.size());
      } else {
        std::fprintf(stderr, "web digest: %s: sample %zu differs from the synthesised one\n",
                     path.c_str(), (at - 44) / 2);
      }
      return 1;
    }
    std::printf("same sound: %s (%zu samples)\n", clip.name, samples.size());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  PlayFolders folders{AQUATURN_SOURCE_DIR "/data", AQUATURN_MASKS_DIR,
                      AQUATURN_SOURCE_DIR "/tests/data/plays"};
  int repeat = 1;
  int step_blocks = 0;
  std::string sounds = AQUATURN_NATIVE_SOUNDS_DIR;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--repeat" && i + 1 < argc) {
      char* end = nullptr;
      long n = std::strtol(argv[++i], &end, 10);
      if (*end || n < 1 || n > 1000) return Usage();
      repeat = static_cast<int>(n);
    } else if (arg == "--steps" && i + 1 < argc) {
      char* end = nullptr;
      long n = std::strtol(argv[++i], &end, 10);
      if (*end || n < 1 || n > 100000) return Usage();
      step_blocks = static_cast<int>(n);
    } else if (arg == "--sounds" && i + 1 < argc) {
      sounds = argv[++i];
    } else if (arg.rfind("--", 0) == 0) {
      return Usage();
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() == 3) {
    folders = {paths[0], paths[1], paths[2]};
  } else if (!paths.empty()) {
    return Usage();
  }
  if (step_blocks > 0) {
    for (int particles : {250, 500, 1000, 1500}) {
      std::string error;
      double us = aquaturn::web::TimeFullBoardStep(folders.data_dir, folders.masks_dir, particles,
                                                   step_blocks, &error);
      if (us < 0) {
        std::fprintf(stderr, "web digest: the full board: %s\n", error.c_str());
        return 1;
      }
      std::printf("BM_FixedStep/%d,%.2f\n", particles, us);
    }
    return 0;
  }
  for (const GoldenPlay& play : aquaturn::golden::kPlays) {
    std::vector<double> ms_per_step;
    PlayResult result;
    for (int r = 0; r < repeat; ++r) {
      result = aquaturn::golden::PlayDigests(play, folders);
      if (result.status != 0) {
        std::fprintf(stderr, "web digest: %s: the play did not run (status %d): %s\n", play.what,
                     result.status, result.error.c_str());
        return 1;
      }
      std::string difference = aquaturn::golden::FirstDifference(play, result.digests);
      if (!difference.empty()) {
        std::fprintf(stderr, "web digest: %s\n", difference.c_str());
        return 1;
      }
      if (result.timed_steps > 0) {
        ms_per_step.push_back(1000 * result.timed_seconds /
                              static_cast<double>(result.timed_steps));
      }
    }
    std::sort(ms_per_step.begin(), ms_per_step.end());
    double median = ms_per_step.empty() ? 0 : ms_per_step[ms_per_step.size() / 2];
    std::printf("same water: %s (%zu digests, %lld steps, %.4f ms per step)\n", play.what,
                result.digests.size(), result.fixed_steps, median);
  }
  return CompareSounds(sounds);
}
