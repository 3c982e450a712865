// Grid arithmetic of the board and the connection table of the pieces.
#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "game/levels/pipe_connections.h"
#include "game/water/water_sim.h"

namespace aquaturn {

void WaterSim::LogBadDirection(int direction) {
  engine::Log::Error("Direction is " + std::to_string(direction));
}

// Types 4 and 5 have a second pipe, whose frame the wall tests turn further.
int WaterSim::NumberOfPipesInGrid(int type) { return (type == 4 || type == 5) ? 2 : 1; }

// Rewrites both slots whatever g.z says; an empty cell returns early and keeps its earlier flags.
void WaterSim::SetGridConnection(Grid g) {
  const Piece* p = _grid_rotating_pipes[g.x][g.y];
  if (!p) return;
  auto& cell = _grid_connected[g.x][g.y];
  for (int slot = 0; slot < 2; ++slot) {
    const int open = PipeOpenSides(p->_type, slot, p->_data._direction);
    for (int side = 0; side < 4; ++side) {
      // Bit `side` of the mask is that side's flag: open = 5 sets sides 0 and 2 and clears 1 and
      // 3.
      cell[static_cast<std::size_t>(slot)][static_cast<std::size_t>(side)] =
          (open >> side & 1) != 0;
    }
  }
}

}  // namespace aquaturn
