// The one seedable random generator of the game; identical sequences on every platform.
#pragma once

#include <array>
#include <cstdint>

#include "engine/context.h"

namespace engine {

class Random {
 public:
  static void InitState(std::uint64_t seed);
  // Uniform float in [min, max], both ends included.
  static float Range(float min, float max);
  // Uniform integer in [min, max_exclusive); min when the range is empty.
  static int Range(int min, int max_exclusive);
  // Uniform float in [0, 1].
  static float Value();

  // The generator's whole state, to take a game back to a moment exactly (undo).
  using State = std::array<std::uint64_t, 2>;
  static State GetState() { return state_; }
  static void SetState(const State& state) {
    state_[0] = state[0];
    state_[1] = state[1];
  }

 private:
  static std::uint64_t Next();
  static inline PerGame<State> state_{State{0x9E3779B97F4A7C15ull, 0xD1B54A32D192ED03ull}};
};

}  // namespace engine
