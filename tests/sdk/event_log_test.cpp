// The bounded service event log and the main-thread callback queue.
#include "sdk/event_log.h"

#include <gtest/gtest.h>

#include <thread>

#include "sdk/main_thread_queue.h"

namespace aquaturn::sdk {
namespace {

TEST(EventLogTest, KeepsTheNewestEventsAndCountsWhatNoReaderSaw) {
  EventLog::Clear();
  const std::size_t extra = 10;
  for (std::size_t i = 0; i < EventLog::kCapacity + extra; ++i)
    EventLog::Record({"test", std::to_string(i), {}});
  std::vector<ServiceEvent> kept = EventLog::Take();
  ASSERT_EQ(kept.size(), EventLog::kCapacity);
  EXPECT_EQ(kept.front().name, std::to_string(extra));
  EXPECT_EQ(EventLog::dropped(), extra);
  EventLog::Record({"test", "after", {}});
  EXPECT_EQ(EventLog::Take().size(), 1u) << "Take returns only what is new";
  EXPECT_EQ(EventLog::events().size(), EventLog::kCapacity) << "the panel still sees the newest";
  EXPECT_EQ(EventLog::dropped(), extra) << "events already read are not counted as dropped";
  EventLog::events().clear();
  EXPECT_TRUE(EventLog::events().empty()) << "clearing the copy clears the log";
}

TEST(MainThreadQueueTest, CallbacksFromOtherThreadsRunWhereAndWhenTheQueueIsDrained) {
  MainThreadQueue::Clear();
  const std::thread::id main = std::this_thread::get_id();
  std::vector<int> order;
  std::vector<std::thread::id> ran_on;
  std::function<void(int)> handler = [&](int n) {
    order.push_back(n);
    ran_on.push_back(std::this_thread::get_id());
  };
  auto deferred = MainThreadQueue::Deferred(handler);
  std::thread([&] {
    for (int n = 0; n < 100; ++n) deferred(n);
  }).join();
  EXPECT_TRUE(order.empty()) << "nothing runs on the caller's thread";
  MainThreadQueue::Post([&] { MainThreadQueue::Post([&] { order.push_back(-1); }); });
  EXPECT_EQ(MainThreadQueue::Drain(), 101u);
  ASSERT_EQ(order.size(), 100u);
  for (int n = 0; n < 100; ++n) EXPECT_EQ(order[static_cast<std::size_t>(n)], n);
  for (const auto& id : ran_on) EXPECT_EQ(id, main);
  EXPECT_EQ(MainThreadQueue::pending(), 1u)
      << "work posted while draining waits for the next drain";
  MainThreadQueue::Drain();
  EXPECT_EQ(order.back(), -1);
}

}  // namespace
}  // namespace aquaturn::sdk
