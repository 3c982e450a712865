// Threads for work a game hands off (the level editor's verdicts and proofs): each job on a
// thread of its own, all joined when this goes.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace aquaturn::platform {

class JobThreads {
 public:
  JobThreads() = default;
  JobThreads(const JobThreads&) = delete;
  JobThreads& operator=(const JobThreads&) = delete;
  // Waits for every job: the game that started them has asked them to stop before this.
  ~JobThreads();

  // Starts `job` on a new thread; threads of jobs already done are joined first.
  void Run(std::function<void()> job);

 private:
  struct Entry {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex mutex_;
  std::vector<Entry> running_;
};

}  // namespace aquaturn::platform
