// The water's storage: the particle pool, the square hash and the working storage of the
// step's passes, allocated once when the board is set up and reused by every step.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/vec.h"
#include "game/water/ball.h"
#include "game/water/contact_pairs.h"
#include "game/water/grid.h"
#include "game/water/queue.h"
#include "game/water/wall_scratch.h"

namespace aquaturn {

// The particles of the pipe the flow is pushing from, ordered for each side it pushes across:
// by squared distance to the centre of the cell across that side, then by place in the pipe's
// list, the order in which the pushes' nearest-particle scan would choose them.
struct FlowOrders {
  static constexpr int kMost = 120;  // RotatingPipes::MAX_BALLS_PER_GRID
  static constexpr int kUnordered = -1;
  static constexpr int kScanned = -2;  // a distance is not a number: this side scans
  // By side: distance bits and place in one key, ascending.
  std::array<std::array<std::uint64_t, kMost>, 4> order{};
  // By side: kUnordered, kScanned, or the first place of `order` not known to be pushed.
  std::array<int, 4> state{};

  // A new pipe's pushes begin: no side is ordered.
  void Start();
  // The next particle (place in the list) the pushes across `side` take, the first nearest to
  // `c` among those not pushed; -1 when all are pushed. Orders the side at its first call.
  int Next(int side, engine::Vec2 c, const float* xs, const float* ys, const std::uint8_t* flowing,
           int count);
};

// The water's storage (`WaterSim::_water`): the particle pool, the square hash and the working
// storage of the step's passes, all allocated when the board is set up. What the passes leave
// for the win check and the drawing (the per-cell counts and marks, the feedback flags) is
// beside it, in the `WaterSim`.
struct Water {
  static constexpr int kPlaces = 6 * 7;                        // cells of the largest grid
  static constexpr int kBfsQueueCapacity = (6 + 2) * (7 + 2);  // the grid and a border

  // --- The particle pool and the square hash -------------------------------------------------
  std::vector<Ball> _balls;
  int _number_of_balls = 0;          // high-water mark of handed-out slots
  int _number_of_enabled_balls = 0;  // particles in play, recounted every step
  int _next_available_ball = 0;      // slot handed out last
  // Slots in play in ascending order: every enabled slot, plus any switched off since the step
  // began. Kept by `AddBall` (the only way a slot is switched on) and rid of the switched-off
  // ones at the start of each step, so the passes visit the particles in slot order without
  // scanning the free slots of the pool.
  std::vector<std::int32_t> _slots_in_play;
  // The squares given entries by the last rebuild of the square hash (each once), which is all
  // its next rebuild has to empty and all the contact pass has to copy. Kept across levels, so
  // the first step of a level empties what the last step of the one before filled.
  std::vector<std::int32_t> _filled_squares;
  std::vector<Square> _squares;  // [column * _squares_height + row]
  int _squares_width = 0;
  int _squares_height = 0;

  // --- The passes' working storage ---------------------------------------------------------------
  ContactScratch _contact_scratch;  // the contact pass's compact copies (contacts.cpp)
  WallScratch _wall_scratch;        // the wall pass's per-particle outcomes (walls.cpp)
  // One slot the water-level search took, in the order taken: what the flow search, which
  // takes the same slots in the same order, needs of it without searching again.
  struct SearchVisit {
    Grid entry;                  // the queued cell (slot in z as queued)
    std::int32_t slot = 0;       // the pipe slot taken
    std::int32_t from = -1;      // side back to the slot that queued it; -1 at a source
    std::int32_t source = 0;     // the source whose search queued it
    std::uint8_t queued = 0;     // bit k: the joined slot across side k was queued from here
    std::uint8_t met = 0;        // bit k: the joined slot across side k had been taken before
    std::array<Grid, 4> joined;  // the joined slot across each side so marked
  };
  std::array<SearchVisit, 2 * kPlaces> _bfs_visits{};
  int _number_of_bfs_visits = 0;
  FlowOrders _flow_orders;  // one pipe's particles in push order for each of its sides (flow.cpp)
  std::array<int, 4> _neighbors{};
  std::array<Grid, 4> _neighbor_slots{};  // the child slot (cell, slot in z) of each side listed
  int _number_of_neighbors = 0;
  Queue<BFS_Entry> _bfs_queue{kBfsQueueCapacity};
};

}  // namespace aquaturn
