// Job threads, joined as they finish and at the end.
#include "platform/common/job_threads.h"

namespace aquaturn::platform {

JobThreads::~JobThreads() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Entry& e : running_) e.thread.join();
}

void JobThreads::Run(std::function<void()> job) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = running_.begin(); it != running_.end();) {
    if (it->done->load()) {
      it->thread.join();
      it = running_.erase(it);
    } else {
      ++it;
    }
  }
  auto done = std::make_shared<std::atomic<bool>>(false);
  running_.push_back({std::thread([job = std::move(job), done] {
                        job();
                        done->store(true);
                      }),
                      done});
}

}  // namespace aquaturn::platform
