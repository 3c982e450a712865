// The hook through which the game spreads a loop over several cores, if the front end has them.
//
// The engine knows no threads: a front end that has worker threads gives the scene a
// `ParallelFor` (src/platform/common/thread_pool.h is one); without one (the browser, most
// tests) every loop runs on the caller's thread in one range. A body must give the same result
// however [0, count) is cut into ranges and in whatever order the ranges run: each index
// writes only what belongs to it, and whatever must happen in order is gathered and done by
// the caller after the loop.
#pragma once

#include <type_traits>

namespace engine {

class ParallelFor {
 public:
  // A range body by reference: a function and the object it calls, with no allocation.
  struct Body {
    void (*call)(void* context, int begin, int end);
    void* context;
  };

  virtual ~ParallelFor() = default;

  // Runs `body` over [0, count) in ranges of at least `grain` indices (one range of all of
  // them when count is below twice the grain), each index exactly once, and returns when every
  // range is done. The caller's thread takes part. A call from inside a body runs serially.
  virtual void Run(int count, int grain, Body body) = 0;

  // Threads that may run ranges at once, the caller's included (1: serial).
  virtual int threads() const = 0;
};

// Runs `body(begin, end)` over [0, count) through `hook`, or as one range on this thread when
// there is no hook. Ranges of at least `grain` indices; a count of 0 runs nothing.
template <class F>
void ForRanges(ParallelFor* hook, int count, int grain, F&& body) {
  if (count <= 0) return;
  if (!hook) {
    body(0, count);
    return;
  }
  using Fn = std::remove_reference_t<F>;
  hook->Run(count, grain,
            {[](void* context, int begin, int end) { (*static_cast<Fn*>(context))(begin, end); },
             const_cast<void*>(static_cast<const void*>(&body))});
}

}  // namespace engine
