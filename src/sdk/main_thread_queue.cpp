// The main-thread callback queue.
#include "sdk/main_thread_queue.h"

#include <mutex>
#include <vector>

#include "engine/context.h"

namespace aquaturn::sdk {
namespace {

struct State {
  std::mutex mutex;
  std::vector<std::function<void()>> work;
};

// Each game keeps its own queue (see engine/context.h).
engine::PerGame<State> queue_state;

State& Queue() { return queue_state; }

}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
  State& s = Queue();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.work.push_back(std::move(work));
}

std::size_t MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    State& s = Queue();
    std::lock_guard<std::mutex> lock(s.mutex);
    batch.swap(s.work);
  }
  for (auto& w : batch) w();
  return batch.size();
}

std::size_t MainThreadQueue::pending() {
  State& s = Queue();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.work.size();
}

void MainThreadQueue::Clear() {
  State& s = Queue();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.work.clear();
}

}  // namespace aquaturn::sdk
