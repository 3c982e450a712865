// The one door through which outside services' callbacks reach the game: posted from any
// thread, run on the main thread at the start of a frame's service work.
#pragma once

#include <cstddef>
#include <functional>

namespace aquaturn::sdk {

class MainThreadQueue {
 public:
  static void Post(std::function<void()> work);
  // Runs everything posted before the call, in posting order; work posted while draining
  // waits for the next drain. Returns how many ran.
  static std::size_t Drain();
  static std::size_t pending();
  static void Clear();

  // Wraps a callback so that calling it (on any thread) posts the call with its arguments.
  template <class... Args>
  static std::function<void(Args...)> Deferred(std::function<void(Args...)> handler) {
    return [handler](Args... args) { Post([handler, args...]() { handler(args...); }); };
  }
};

}  // namespace aquaturn::sdk
