// The water's digest, over the particle fields the step reads and writes.
#include "game/water/particle_digest.h"

#include "game/water/water_sim.h"

namespace aquaturn {
namespace {

class Fnv1a {
 public:
  template <typename T>
  void Mix(const T& value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
  }
  std::uint64_t hash() const { return hash_; }

 private:
  std::uint64_t hash_ = 1469598103934665603ull;
};

}  // namespace

std::uint64_t ParticleDigest(const WaterSim& water) {
  Fnv1a h;
  for (int i = 0; i < water._water._number_of_balls; ++i) {
    const Ball& b = water._water._balls[static_cast<std::size_t>(i)];
    // Field by field: padding bytes between them are not part of the state.
    h.Mix(static_cast<unsigned char>(b._enabled ? 1 : 0));
    h.Mix(b._position.x);
    h.Mix(b._position.y);
    h.Mix(b._position_z);
    h.Mix(b._velocity.x);
    h.Mix(b._velocity.y);
    h.Mix(b._radius);
    h.Mix(b._ball_type);
    h.Mix(b._grid.x);
    h.Mix(b._grid.y);
    h.Mix(b._grid.z);
  }
  h.Mix(water._water._number_of_balls);
  return h.hash();
}

}  // namespace aquaturn
