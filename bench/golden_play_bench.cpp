// Cost per fixed step of the recorded golden plays, played whole as the tests play them.
//
// Timed from the end of the first frame to the end of the last, so loading the data and
// building the game are left out. The browser build plays the same plays under node
// (node build/web/aquaturn_web_digest.js --repeat N prints its ms per step), so the two
// builds' step times compare play by play.
#include <benchmark/benchmark.h>

#include <iterator>
#include <string>

#include "game/golden_plays.h"

namespace aquaturn {
namespace {

void BM_GoldenPlay(benchmark::State& state) {
  const golden::GoldenPlay& play = golden::kPlays[state.range(0)];
  const golden::PlayFolders folders{std::string(AQUATURN_SOURCE_DIR) + "/data", AQUATURN_MASKS_DIR,
                                    std::string(AQUATURN_SOURCE_DIR) + "/tests/data/plays"};
  long long steps = 0;
  double seconds = 0;
  for (auto _ : state) {
    golden::PlayResult result = golden::PlayDigests(play, folders);
    if (result.status != 0 || result.timed_steps <= 0) {
      state.SkipWithError(result.error.c_str());
      return;
    }
    state.SetIterationTime(result.timed_seconds);
    steps += result.timed_steps;
    seconds += result.timed_seconds;
  }
  state.SetLabel(play.what);
  // Milliseconds per step, over all iterations' timed frames.
  state.counters["ms_per_step"] = 1000.0 * seconds / static_cast<double>(steps);
}
BENCHMARK(BM_GoldenPlay)
    ->DenseRange(0, static_cast<int>(std::size(golden::kPlays)) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace aquaturn
