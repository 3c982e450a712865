// The one door through which outside services' callbacks reach the game: posted from any
// thread, run on the main thread at the start of a frame's service work. Each game has its
// own queue; a deferred callback posts to the game that wrapped it, whichever thread calls it.
#pragma once

#include <cstddef>
#include <functional>

#include "engine/context.h"

namespace aquaturn::sdk {

class MainThreadQueue {
 public:
  static void Post(std::function<void()> work);
  // Runs everything posted before the call, in posting order; work posted while draining
  // waits for the next drain. Returns how many ran.
  static std::size_t Drain();
  static std::size_t pending();
  static void Clear();

  // Wraps a callback so that calling it (on any thread) posts the call with its arguments to
  // the queue of the game running now.
  template <class... Args>
  static std::function<void(Args...)> Deferred(std::function<void(Args...)> handler) {
    engine::Context* game = &engine::Context::Current();
    return [handler, game](Args... args) {
      engine::Context::Scope scope(*game);
      Post([handler, args...]() { handler(args...); });
    };
  }
};

}  // namespace aquaturn::sdk
