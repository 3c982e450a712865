// The state of one game: every value the engine's facades and the classes' singletons keep.
//
// The game reads its engine through class-wide calls (`Time::deltaTime()`, `Random::Range`,
// `Input::GetTouch`) and its singletons through class-wide fields (`Gameplay::_gameplay`,
// `RotatingPipes::_rotating_pipes`). None of those values lives in the process: each is a
// `PerGame<T>`, a small handle that finds its value in the context running on this thread. So
// several games live in one process, one per thread or taking turns on one, each with its
// own clocks, touches, routines, random generator, back ends and singletons.
//
// Who owns what: the `Engine` owns its context and makes it current on the thread that creates
// it; the engine's loop enters it again (a `Context::Scope`) for every frame, so two engines
// that take turns on one thread each run in their own. Code that runs outside any engine (a test
// of one part, a tool before its game starts) uses its thread's own context, made when first
// needed. Worker threads of the step's parallel loops run in the context of the thread that
// started the loop.
//
// Speed: finding a value costs a thread-local read and two indexed loads. Code that reads one
// in an inner loop takes it once before the loop.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Context;

namespace context_detail {

// The context running on this thread, or nullptr for the thread's own.
extern constinit thread_local Context* current;

// How a context makes, and later destroys, its copy of one per-game value.
struct SlotType {
  void* (*make)(const void* initial);
  void (*destroy)(void* value);
  const void* initial;
};

// Adds a kind of per-game value (done while the program's statics are set up); its index.
int Register(SlotType type);
// The thread's own context, made on first use.
Context& ThreadContext();

}  // namespace context_detail

class Context {
 public:
  // Makes every per-game value from its initial value. The context it starts from is the one
  // running now (its log lines also go to that one's sinks, see engine/log.h).
  Context() : Context(&Current()) {}
  // nullptr: a context that starts from none (a thread's own).
  explicit Context(Context* parent);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // The context running on this thread.
  static Context& Current() {
    Context* c = context_detail::current;
    if (c) [[likely]]
      return *c;
    return context_detail::ThreadContext();
  }
  // nullptr when this thread runs in its own context.
  static Context* Entered() { return context_detail::current; }

  // Runs `context` on this thread until the scope ends, then whatever ran before.
  class Scope {
   public:
    explicit Scope(Context& context) : previous_(context_detail::current) {
      context_detail::current = &context;
    }
    // nullptr: the thread's own context.
    explicit Scope(Context* context) : previous_(context_detail::current) {
      context_detail::current = context;
    }
    ~Scope() { context_detail::current = previous_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Context* previous_;
  };

  Context* parent() const { return parent_; }

  void* slot(int index) {
    if (static_cast<std::size_t>(index) >= slots_.size()) [[unlikely]]
      Grow();
    return slots_[static_cast<std::size_t>(index)];
  }

 private:
  void Grow();  // values registered after this context was made
  Context* parent_;
  std::vector<void*> slots_;
};

// One per-game value of type T, declared where the value belongs (usually a class's static
// member). It reads like the value: converts to T&, assigns, compares, calls, and `->` reaches
// what `->` on the value would (a pointer's object, an optional's value) or else a class's own
// members; `get()` is the value itself.
template <class T>
class PerGame {
 public:
  PerGame() : index_(context_detail::Register(Type())) {}
  template <class A>
  explicit PerGame(A&& initial)
      : initial_(std::forward<A>(initial)), index_(context_detail::Register(Type())) {}
  PerGame(const PerGame&) = delete;

  T& get() const { return *static_cast<T*>(Context::Current().slot(index_)); }
  T& in(Context& context) const { return *static_cast<T*>(context.slot(index_)); }
  operator T&() const { return get(); }

  template <class U>
  PerGame& operator=(U&& value) {
    get() = std::forward<U>(value);
    return *this;
  }
  PerGame& operator=(const PerGame& other) {
    get() = other.get();
    return *this;
  }
  auto operator->() const {
    if constexpr (std::is_pointer_v<T>) {
      return get();
    } else if constexpr (requires(T & t) { t.operator->(); }) {
      return get().operator->();  // an optional's value, as `->` on the optional gives
    } else {
      return &get();
    }
  }
  decltype(auto) operator*() const requires requires(T& t) { *t; }
  { return *get(); }
  template <class I>
  decltype(auto) operator[](I&& i) const requires requires(T& t, I&& i) {
    t[std::forward<I>(i)];
  }
  { return get()[std::forward<I>(i)]; }
  template <class... A>
  decltype(auto) operator()(A&&... a) const {
    return get()(std::forward<A>(a)...);
  }
  T& operator++() const { return ++get(); }
  T operator++(int) const { return get()++; }
  T& operator--() const { return --get(); }
  template <class U>
  T& operator+=(const U& v) const {
    return get() += v;
  }
  template <class U>
  T& operator-=(const U& v) const {
    return get() -= v;
  }
  explicit operator bool() const requires requires(const T& t) { static_cast<bool>(t); }
  { return static_cast<bool>(get()); }
  template <class U>
  friend auto operator+(const PerGame& a, const U& b) -> decltype(std::declval<T&>() + b) {
    return a.get() + b;
  }
  template <class U>
  friend auto operator+(const U& a, const PerGame& b)
      -> decltype(a + std::declval<T&>()) requires(!std::is_same_v<U, PerGame>) {
    return a + b.get();
  }
  template <class S>
  friend auto operator<<(S& out, const PerGame& p) -> decltype(out << std::declval<T&>()) {
    return out << p.get();
  }
  template <class U>
  friend bool operator==(const PerGame& a, const U& b) requires(!std::is_same_v<U, PerGame>) {
    return a.get() == b;
  }

 private:
  context_detail::SlotType Type() const {
    return {[](const void* initial) -> void* {
              if constexpr (std::is_copy_constructible_v<T>) {
                return new T(*static_cast<const T*>(initial));
              } else {
                (void)initial;
                return new T();  // a value that cannot be copied (a lock) starts empty
              }
            },
            [](void* value) { delete static_cast<T*>(value); }, &initial_};
  }

  const T initial_{};
  const int index_;
};

}  // namespace engine
