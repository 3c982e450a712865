// The step's thread pool: every index once, ranges that cover the loop and respect the grain,
// calls in a row, from inside a body and from two threads at once, a body that throws.
#include "platform/common/thread_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace aquaturn::platform {
namespace {

// Records every range a loop ran and how often each index was visited.
struct Visits {
  explicit Visits(int count) : times(static_cast<std::size_t>(count)) {}
  void Range(int begin, int end) {
    for (int k = begin; k < end; ++k) times[static_cast<std::size_t>(k)].fetch_add(1);
    std::lock_guard<std::mutex> lock(mutex);
    ranges.emplace_back(begin, end);
  }
  // "" when every index ran exactly once and the ranges tile [0, count) with none below
  // `grain` (but for a loop of one range); else what is wrong.
  std::string Check(int grain) {
    for (std::size_t k = 0; k < times.size(); ++k) {
      if (times[k].load() != 1) {
        return "index " + std::to_string(k) + " ran " + std::to_string(times[k].load()) + " times";
      }
    }
    std::sort(ranges.begin(), ranges.end());
    int next = 0;
    for (const auto& [begin, end] : ranges) {
      if (begin != next) return "a range starts at " + std::to_string(begin);
      if (end <= begin) return "an empty range at " + std::to_string(begin);
      if (ranges.size() > 1 && end - begin < grain) {
        return "a range of " + std::to_string(end - begin) + " below the grain";
      }
      next = end;
    }
    if (next != static_cast<int>(times.size())) return "the ranges end at " + std::to_string(next);
    return "";
  }
  std::vector<std::atomic<int>> times;
  std::mutex mutex;
  std::vector<std::pair<int, int>> ranges;
};

TEST(ThreadPool, EveryIndexRunsOnceInRangesOfAtLeastTheGrain) {
  struct Case {
    int workers;
    int count;
    int grain;
    int most_ranges;  // a loop is cut into no more ranges than this
  } cases[] = {
      {3, 1500, 64, 16},   // a full board in ranges for four threads
      {3, 1500, 1, 16},    // at most four ranges per thread, however small the grain
      {4, 1001, 100, 10},  // ranges of 100 or 101
      {3, 7, 1, 7},        // fewer indices than the pool can take
      {3, 10, 3, 3},       // three ranges, the grain rounds each down to 3 or up to 4
      {3, 100, 60, 1},     // below twice the grain: one range
      {3, 50, 1000, 1},    // the grain larger than the loop
      {3, 40, 0, 16},      // no grain at all counts as 1
      {0, 500, 1, 1},      // no workers: the caller alone, in one range
      {4, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.workers) + " workers, " + std::to_string(c.count) +
                 " indices, grain " + std::to_string(c.grain));
    ThreadPool pool(c.workers);
    Visits visits(c.count);
    engine::ForRanges(&pool, c.count, c.grain, [&](int b, int e) { visits.Range(b, e); });
    EXPECT_EQ(visits.Check(c.grain), "");
    EXPECT_LE(static_cast<int>(visits.ranges.size()), c.most_ranges);
  }
}

TEST(ThreadPool, ALoopOfNothingRunsNoBody) {
  ThreadPool pool(2);
  int calls = 0;
  for (int count : {0, -5}) {
    engine::ForRanges(&pool, count, 1, [&](int, int) { ++calls; });
    engine::ForRanges(nullptr, count, 1, [&](int, int) { ++calls; });
  }
  EXPECT_EQ(calls, 0);
}

TEST(ThreadPool, WithoutAPoolALoopIsOneRangeOnTheCallersThread) {
  std::vector<std::pair<int, int>> ranges;
  std::thread::id ran_on;
  engine::ForRanges(nullptr, 1500, 1, [&](int b, int e) {
    ranges.emplace_back(b, e);
    ran_on = std::this_thread::get_id();
  });
  EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{0, 1500}}));
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

// Two ranges that each wait until both have begun can only finish on two threads at once.
TEST(ThreadPool, RangesRunOnSeveralThreadsAtOnce) {
  ThreadPool pool(1);
  ASSERT_EQ(pool.threads(), 2);
  std::atomic<int> begun{0};
  std::atomic<bool> met{true};
  std::mutex ids_mutex;
  std::vector<std::thread::id> ids;
  engine::ForRanges(&pool, 2, 1, [&](int, int) {
    begun.fetch_add(1);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (begun.load() < 2) {
      if (std::chrono::steady_clock::now() > give_up) {
        met = false;  // the other range never began: no hang, a failure
        break;
      }
      std::this_thread::yield();
    }
    std::lock_guard<std::mutex> lock(ids_mutex);
    ids.push_back(std::this_thread::get_id());
  });
  EXPECT_TRUE(met.load());
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_NE(ids[0], ids[1]);
}

// Many loops in a row of changing sizes, some after the workers have gone to sleep: each sees
// only its own ranges, never a range of the loop before.
TEST(ThreadPool, LoopsInARowEachRunTheirOwnRanges) {
  ThreadPool pool(3);
  std::vector<int> sums(300, 0);
  for (int call = 0; call < 300; ++call) {
    const int count = 1 + (call * 37) % 700;
    std::vector<int> seen(static_cast<std::size_t>(count), 0);
    engine::ForRanges(&pool, count, 1 + call % 5, [&](int b, int e) {
      for (int k = b; k < e; ++k) seen[static_cast<std::size_t>(k)] += 1 + call;
    });
    for (int k = 0; k < count; ++k) {
      ASSERT_EQ(seen[static_cast<std::size_t>(k)], 1 + call) << "call " << call << " index " << k;
    }
    // Now and then long enough for every worker to go to sleep; the next loop wakes them.
    if (call % 50 == 49) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(ThreadPool, ALoopStartedInsideABodyRunsSeriallyOnThatThread) {
  ThreadPool pool(3);
  const int outer = 64, inner = 100;
  std::vector<std::atomic<int>> times(static_cast<std::size_t>(outer * inner));
  std::atomic<int> inner_ranges{0};
  std::atomic<bool> same_thread{true};
  engine::ForRanges(&pool, outer, 1, [&](int b, int e) {
    for (int i = b; i < e; ++i) {
      const std::thread::id here = std::this_thread::get_id();
      engine::ForRanges(&pool, inner, 1, [&](int ib, int ie) {
        inner_ranges.fetch_add(1);
        if (std::this_thread::get_id() != here) same_thread = false;
        for (int j = ib; j < ie; ++j) times[static_cast<std::size_t>(i * inner + j)].fetch_add(1);
      });
    }
  });
  for (std::size_t k = 0; k < times.size(); ++k) ASSERT_EQ(times[k].load(), 1) << k;
  EXPECT_EQ(inner_ranges.load(), outer);  // one range per inner loop
  EXPECT_TRUE(same_thread.load());
}

TEST(ThreadPool, TwoThreadsCallingAtOnceEachGetTheirWholeLoop) {
  ThreadPool pool(2);
  auto caller = [&pool](std::vector<int>* out) {
    for (int call = 0; call < 200; ++call) {
      std::vector<int> seen(400, 0);
      engine::ForRanges(&pool, 400, 8, [&](int b, int e) {
        for (int k = b; k < e; ++k) ++seen[static_cast<std::size_t>(k)];
      });
      (*out)[static_cast<std::size_t>(call)] =
          static_cast<int>(std::count(seen.begin(), seen.end(), 1));
    }
  };
  std::vector<int> a(200), b(200);
  std::thread other(caller, &b);
  caller(&a);
  other.join();
  EXPECT_EQ(std::count(a.begin(), a.end(), 400), 200);
  EXPECT_EQ(std::count(b.begin(), b.end(), 400), 200);
}

TEST(ThreadPool, ABodyThatThrowsReachesTheCallerAfterEveryRangeAndThePoolGoesOn) {
  ThreadPool pool(3);
  std::atomic<int> ran{0};
  EXPECT_THROW(engine::ForRanges(&pool, 1000, 10,
                                 [&](int b, int e) {
                                   ran.fetch_add(e - b);
                                   if (b == 0) throw std::runtime_error("the first range");
                                 }),
               std::runtime_error);
  EXPECT_EQ(ran.load(), 1000);
  Visits visits(900);
  engine::ForRanges(&pool, 900, 10, [&](int b, int e) { visits.Range(b, e); });
  EXPECT_EQ(visits.Check(10), "");
}

}  // namespace
}  // namespace aquaturn::platform
