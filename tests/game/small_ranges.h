// A thread pool that cuts every loop of the step into small ranges, whatever grain the board
// asks for, so that tests of a few hundred particles split the work across threads for real.
#pragma once

#include <atomic>

#include "engine/parallel_for.h"
#include "platform/common/thread_pool.h"

namespace aquaturn::testing {

class SmallRanges final : public engine::ParallelFor {
 public:
  SmallRanges(int threads, int grain) : pool_(threads - 1), grain_(grain) {}
  void Run(int count, int grain, Body body) override {
    const int g = grain < grain_ ? grain : grain_;
    if (count >= 2 * g) split_loops_.fetch_add(1, std::memory_order_relaxed);
    pool_.Run(count, g, body);
  }
  int threads() const override { return pool_.threads(); }
  // Loops long enough to be cut into two ranges or more.
  long long split_loops() const { return split_loops_.load(std::memory_order_relaxed); }

 private:
  platform::ThreadPool pool_;
  int grain_;
  std::atomic<long long> split_loops_{0};
};

}  // namespace aquaturn::testing
