// Cost per fixed step of the recorded golden plays, played whole as the tests play them.
//
// The same plays run under node in the browser build (node build/web/aquaturn_web_digest.js
// prints its ms per step), so the two builds' step times compare play by play.
#include <benchmark/benchmark.h>

#include <string>

#include "game/golden_plays.h"

namespace aquaturn {
namespace {

void BM_GoldenPlay(benchmark::State& state) {
  const golden::GoldenPlay& play = golden::kPlays[state.range(0)];
  const golden::PlayFolders folders{std::string(AQUATURN_SOURCE_DIR) + "/data", AQUATURN_MASKS_DIR,
                                    std::string(AQUATURN_SOURCE_DIR) + "/tests/data/plays"};
  long long steps = 0;
  for (auto _ : state) {
    golden::PlayResult result = golden::PlayDigests(play, folders);
    if (result.status != 0) {
      state.SkipWithError(result.error.c_str());
      return;
    }
    steps += result.fixed_steps;
  }
  state.SetLabel(play.what);
  // Seconds per step; shown in the time unit, so "ms" columns read as ms per step.
  state.counters["per_step"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GoldenPlay)
    ->DenseRange(0, static_cast<int>(std::size(golden::kPlays)) - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace aquaturn
