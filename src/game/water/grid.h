// Board cell addresses and the queued visit of the flow searches.
#pragma once

#include <cstdint>

namespace aquaturn {

// A board cell (x column from the left, y row from the bottom) and a pipe slot z: 0 the first
// pipe, 1 the second pipe of a two-pipe piece. Registers store -1 or 0 in z.
struct Grid {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;
  constexpr bool operator==(const Grid&) const = default;
};

// Sides of a cell: 0 left (x - 1), 1 up (y + 1), 2 right (x + 1), 3 down (y - 1), modulo 4.
enum Side : int { kLeft = 0, kUp = 1, kRight = 2, kDown = 3 };

// One queued visit of a flow search.
struct BFS_Entry {
  Grid grid_index;
  std::int32_t is_grid_second_pipe = 0;
  std::int32_t from_direction = -1;  // side leading back to the slot that queued it; -1 at a root
  std::int32_t water_source_index = 0;
};

}  // namespace aquaturn
