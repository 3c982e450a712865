// `aquaturn_web_digest`: the recorded plays under node, in the browser build's WebAssembly.
//
// Plays every golden play through the same headless game and run command as the native tests
// and compares the water's digests with the same constant table; exits 1 on the first play
// that differs, naming it and the step. Also prints each play's milliseconds per fixed step,
// to set beside the native build's (bench/golden_play_bench.cpp).
//
// usage: node aquaturn_web_digest.js [DATA_DIR MASKS_DIR PLAYS_DIR]
// The folders default to the source tree's and the build's (the real file system, via node).
#include <chrono>
#include <cstdio>
#include <string>

#include "game/golden_plays.h"

int main(int argc, char** argv) {
  using aquaturn::golden::PlayFolders;
  PlayFolders folders{AQUATURN_SOURCE_DIR "/data", AQUATURN_MASKS_DIR,
                      AQUATURN_SOURCE_DIR "/tests/data/plays"};
  if (argc == 4) {
    folders = {argv[1], argv[2], argv[3]};
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: aquaturn_web_digest [DATA_DIR MASKS_DIR PLAYS_DIR]\n");
    return 2;
  }
  for (const aquaturn::golden::GoldenPlay& play : aquaturn::golden::kPlays) {
    auto start = std::chrono::steady_clock::now();
    aquaturn::golden::PlayResult result = aquaturn::golden::PlayDigests(play, folders);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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
    std::printf("same water: %s (%zu digests, %lld steps, %.3f ms per step)\n", play.what,
                result.digests.size(), result.fixed_steps,
                result.fixed_steps > 0 ? ms / static_cast<double>(result.fixed_steps) : 0.0);
  }
  return 0;
}
