// The routine scheduler.
#include "engine/routine.h"

#include "engine/time.h"

namespace engine {

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wake_frame = Time::frameCount();
  h.promise().wake_time = -1;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wake_frame = -1;
  h.promise().wake_time = static_cast<double>(Time::time()) + static_cast<double>(seconds);
}

void Routines::Start(Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  if (h.done()) {
    h.destroy();
    return;
  }
  handles_->push_back(h);
}

void Routines::Tick() {
  std::vector<Routine::Handle>& handles_ = Routines::handles_;
  std::size_t n = handles_.size();
  for (std::size_t i = 0; i < n && i < handles_.size(); ++i) {
    Routine::Handle h = handles_[i];
    auto& p = h.promise();
    bool wake = p.wake_frame >= 0 ? Time::frameCount() > p.wake_frame
                                  : static_cast<double>(Time::time()) >= p.wake_time - 1e-7;
    if (wake) h.resume();
  }
  // Drop finished routines, keeping the order of the others.
  std::size_t out = 0;
  for (std::size_t i = 0; i < handles_.size(); ++i) {
    if (handles_[i].done()) {
      handles_[i].destroy();
    } else {
      handles_[out++] = handles_[i];
    }
  }
  handles_.resize(out);
}

void Routines::StopAll() {
  std::vector<Routine::Handle>& handles = handles_;
  // A routine's frame may start another as it goes: take them all out first.
  std::vector<Routine::Handle> stopping;
  stopping.swap(handles);
  for (Routine::Handle h : stopping) h.destroy();
}

}  // namespace engine
