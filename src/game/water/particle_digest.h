// A 64-bit digest of the water: every particle slot handed out so far, bit for bit.
#pragma once

#include <cstdint>

namespace aquaturn {

class WaterSim;

// FNV-1a over each used slot's on flag, position, depth, velocity, radius, kind and pipe, then
// the pool's high-water mark. Two runs with equal digests hold the same particles to the last
// bit, so a digest every few steps shows where two builds or two plays part.
std::uint64_t ParticleDigest(const WaterSim& water);

}  // namespace aquaturn
