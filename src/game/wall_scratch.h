// The wall pass's working storage (walls.cpp), allocated with the pool and reused every step.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/vec.h"

namespace aquaturn {

// By place in the list of slots in play: what each particle's wall test noted for the part of
// the pass done in slot order, and the contact it found (cell frame).
struct WallScratch {
  std::vector<std::uint8_t> note;
  std::vector<engine::Vec2> position, normal;

  void Allocate(int max_balls);
};

}  // namespace aquaturn
