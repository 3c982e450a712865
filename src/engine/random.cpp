// xorshift128+ seeded through splitmix64: small, fast and the same everywhere.
#include "engine/random.h"

namespace engine {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
  State& state = state_;
  state[0] = SplitMix(seed);
  state[1] = SplitMix(seed);
}

std::uint64_t Random::Next() {
  State& state = state_;
  std::uint64_t s1 = state[0];
  const std::uint64_t s0 = state[1];
  const std::uint64_t result = s0 + s1;
  state[0] = s0;
  s1 ^= s1 << 23;
  state[1] = s1 ^ s0 ^ (s1 >> 18) ^ (s0 >> 5);
  return result;
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
  return static_cast<float>(Next() >> 40) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  std::uint64_t span = static_cast<std::uint64_t>(max_exclusive - min);
  return min + static_cast<int>(Next() % span);
}

}  // namespace engine
