#include "platform/common/thread_pool.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace aquaturn::platform {
namespace {

using Clock = std::chrono::steady_clock;

// How long a thread with nothing to do keeps looking before it sleeps: longer than the gaps
// between the loops of one fixed step, far shorter than the time between two steps in play.
constexpr auto kSpin = std::chrono::microseconds(100);
// Ranges per thread at most: a few more ranges than threads keep every thread busy when one is
// held up, and each range costs a shared counter's update.
constexpr int kRangesPerThread = 2;

// True on a pool's worker and on a caller while it runs ranges: a loop started from inside a
// body runs serially, so no thread ever waits for itself.
thread_local bool t_in_loop = false;

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

ThreadPool::ThreadPool(int workers) {
  workers_.reserve(static_cast<std::size_t>(std::max(workers, 0)));
  for (int k = 0; k < workers; ++k) {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // the system gives no more threads: the pool works with those it has
    }
  }
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard<std::mutex> call(call_mutex_);
    stop_.store(true);
  }
  { std::lock_guard<std::mutex> lock(sleep_mutex_); }
  wake_workers_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void ThreadPool::Run(int count, int grain, Body body) {
  if (count <= 0) return;
  const int g = std::max(grain, 1);
  const int wanted = std::min(count / g, threads() * kRangesPerThread);
  if (wanted < 2 || workers_.empty() || t_in_loop || !call_mutex_.try_lock()) {
    body.call(body.context, 0, count);
    return;
  }
  std::lock_guard<std::mutex> call(call_mutex_, std::adopt_lock);

  // A worker late for the last loop may still be looking at it (it finds no range left and
  // leaves at once): an odd epoch turns new ones away, and the loop is written when all have
  // left.
  epoch_.fetch_add(1);
  while (busy_.load() != 0) Relax();
  body_ = body;
  context_ = &engine::Context::Current();
  count_ = count;
  ranges_ = wanted;
  next_range_.store(0);
  ranges_done_.store(0);
  error_ = nullptr;
  epoch_.fetch_add(1);
  if (sleeping_workers_.load() > 0) {
    { std::lock_guard<std::mutex> lock(sleep_mutex_); }
    wake_workers_.notify_all();
  }

  t_in_loop = true;
  TakeRanges();
  t_in_loop = false;

  const Clock::time_point spin_until = Clock::now() + kSpin;
  for (int spins = 1; ranges_done_.load() != ranges_; ++spins) {
    if (spins % 64 != 0 || Clock::now() < spin_until) {
      Relax();
      continue;
    }
    std::unique_lock<std::mutex> lock(sleep_mutex_);
    caller_sleeping_.store(true);
    wake_caller_.wait(lock, [this] { return ranges_done_.load() == ranges_; });
    caller_sleeping_.store(false);
    break;
  }
  if (error_) {
    std::exception_ptr error = error_;
    error_ = nullptr;
    std::rethrow_exception(error);
  }
}

void ThreadPool::TakeRanges() {
  for (;;) {
    const int range = next_range_.fetch_add(1);
    if (range >= ranges_) return;
    RunRange(range);
  }
}

void ThreadPool::RunRange(int range) {
  // Ranges of count / ranges indices, rounded down or up: none below the grain.
  const long long n = count_;
  const int begin = static_cast<int>(range * n / ranges_);
  const int end = static_cast<int>((range + 1) * n / ranges_);
  try {
    engine::Context::Scope game(*context_);
    body_.call(body_.context, begin, end);
  } catch (...) {
    std::lock_guard<std::mutex> lock(error_mutex_);
    if (!error_) error_ = std::current_exception();
  }
  if (ranges_done_.fetch_add(1) + 1 == ranges_ && caller_sleeping_.load()) {
    { std::lock_guard<std::mutex> lock(sleep_mutex_); }
    wake_caller_.notify_one();
  }
}

void ThreadPool::Work() {
  t_in_loop = true;
  std::uint64_t seen = 0;
  for (;;) {
    Clock::time_point spin_until = Clock::now() + kSpin;
    for (int spins = 1;; ++spins) {
      if (stop_.load()) return;
      const std::uint64_t e = epoch_.load();
      if (e != seen && (e & 1) == 0) {
        // Counted busy before the loop is read: the caller waits for busy workers before it
        // writes the next loop, and a worker that sees the same epoch again after counting
        // itself is one the caller will wait for.
        busy_.fetch_add(1);
        if (epoch_.load() == e) {
          seen = e;
          break;
        }
        busy_.fetch_sub(1);
        continue;
      }
      if (spins % 64 != 0 || Clock::now() < spin_until) {
        Relax();
        continue;
      }
      std::unique_lock<std::mutex> lock(sleep_mutex_);
      sleeping_workers_.fetch_add(1);
      wake_workers_.wait(lock, [this, seen] {
        const std::uint64_t now = epoch_.load();
        return stop_.load() || (now != seen && (now & 1) == 0);
      });
      sleeping_workers_.fetch_sub(1);
      spin_until = Clock::now() + kSpin;
    }
    TakeRanges();
    busy_.fetch_sub(1);
  }
}

}  // namespace aquaturn::platform
