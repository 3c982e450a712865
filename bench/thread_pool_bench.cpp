// What one loop through the step's thread pool costs beyond its work: the hand-over to the
// workers and the wait for the last range, with bodies that do next to nothing. Pin to as many
// cores as threads (taskset -c 8-11); the times are on the wall clock.
#include <benchmark/benchmark.h>

#include <atomic>

#include "platform/common/thread_pool.h"

namespace aquaturn {
namespace {

// Args: threads (the caller's included), ranges the loop is cut into.
void BM_PoolLoop(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const int ranges = static_cast<int>(state.range(1));
  platform::ThreadPool pool(threads - 1);
  std::atomic<int> sink{0};
  for (auto _ : state) {
    engine::ForRanges(&pool, ranges, 1, [&](int begin, int end) {
      sink.fetch_add(end - begin, std::memory_order_relaxed);
    });
  }
  benchmark::DoNotOptimize(sink.load());
}
BENCHMARK(BM_PoolLoop)->ArgsProduct({{1, 2, 4}, {8}})->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace aquaturn
