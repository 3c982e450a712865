// A small pool of worker threads for the game's parallel loops (engine::ParallelFor).
//
// The workers start once, with the pool, and end with it. A call hands the pool one loop: the
// caller's thread and the workers take ranges of it until none is left, and the call returns
// when every range is done. Nothing is allocated per call. Between calls a worker spins for a
// short while (the fixed step calls several loops in a row), then sleeps until the next call,
// so an idle pool costs nothing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/context.h"
#include "engine/parallel_for.h"

namespace aquaturn::platform {

class ThreadPool final : public engine::ParallelFor {
 public:
  // Starts `workers` threads besides the caller's (none below 1). A thread the system refuses
  // leaves the pool smaller; `threads()` says how many take part.
  explicit ThreadPool(int workers);
  ~ThreadPool() override;
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Ranges are taken by whichever thread is free first; a body that throws has its first
  // exception thrown again here once every range has finished. A call from inside a body, or
  // while another thread's call runs, runs serially on its own thread.
  void Run(int count, int grain, Body body) override;
  int threads() const override { return static_cast<int>(workers_.size()) + 1; }

  // Threads for the game's step unless the player asks for more: the step's own thread
  // alone. On one thread the step is as fast as on two at 1500 particles and faster below
  // (aquaturn_bench BM_FixedStep, BM_FixedStepThreads), so a pool is only worth its threads
  // when asked for.
  static constexpr int kDefaultThreads = 1;

 private:
  void Work();
  // Runs ranges of the current loop until none is left.
  void TakeRanges();
  void RunRange(int range);

  std::vector<std::thread> workers_;
  std::mutex call_mutex_;  // one loop at a time

  // The current loop. Written only while no worker is inside `TakeRanges` (see Run). The
  // counters that threads write while a loop runs sit on cache lines of their own, apart from
  // what they only read, so that one thread's update does not stall the others' reads.
  alignas(64) Body body_{};
  engine::Context* context_ = nullptr;  // the caller's game: the workers run the loop in it
  int count_ = 0;
  int ranges_ = 0;
  std::exception_ptr error_;
  alignas(64) std::atomic<int> next_range_{0};
  alignas(64) std::atomic<int> ranges_done_{0};
  // Even: a loop is published (or none yet); odd: the caller is writing the next one.
  alignas(64) std::atomic<std::uint64_t> epoch_{0};
  std::atomic<bool> stop_{false};
  alignas(64) std::atomic<int> busy_{0};  // workers between seeing an epoch and leaving its loop

  // Sleeping workers wait for a new epoch; a sleeping caller waits for the last range.
  alignas(64) std::atomic<int> sleeping_workers_{0};
  std::atomic<bool> caller_sleeping_{false};
  std::mutex sleep_mutex_;
  std::condition_variable wake_workers_;
  std::condition_variable wake_caller_;
  std::mutex error_mutex_;
};

}  // namespace aquaturn::platform
