// The wall pass's working storage (walls.cpp), allocated with the pool and reused every step.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/vec.h"

namespace aquaturn {

// By place in the list of slots in play: what each particle's wall test noted for the part of
// the pass done in slot order, and the contact it found (cell frame).
struct WallScratch {
  std::vector<std::uint8_t> note;
  std::vector<engine::Vec2> position, normal;

  // By place of the board (column x 7 + row): the piece frames last worked out there and the
  // piece type and rotation they were worked out for. A piece turns for a few steps per tap, so
  // most steps find every frame here.
  static constexpr int kPlaces = 6 * 7;
  struct Frames {
    bool known = false;
    std::int32_t type = 0;
    std::uint32_t rotation_bits = 0;
    std::array<engine::Vec2, 2> frame{};  // by pipe slot
  };
  std::array<Frames, kPlaces> frames{};

  void Allocate(int max_balls);
};

}  // namespace aquaturn
