// Grid arithmetic of the board and the connection table of the pieces.
#include "game/rotating_pipes.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace aquaturn {

void RotatingPipes::LogBadDirection(int direction) {
  engine::Log::Error("Direction is " + std::to_string(direction));
}

int RotatingPipes::NumberOfPipesInGrid(int type) { return (type == 4 || type == 5) ? 2 : 1; }

void RotatingPipes::SetGridConnection(Grid g) {
  const RotatingPipe* p = _grid_rotating_pipes[g.x][g.y];
  if (!p) return;
  auto& cell = _grid_connected[g.x][g.y];
  cell[0].fill(false);
  cell[1].fill(false);
  const int D = p->_data._direction;
  auto open = [&](int slot, int side) { cell[slot][static_cast<std::size_t>((D + side) % 4)] = true; };
  switch (p->_type) {
    case 0:
    case 1:
      open(0, 0);
      break;
    case 2:
      open(0, 0);
      open(0, 1);
      break;
    case 3:
    case 6:
      open(0, 0);
      open(0, 2);
      break;
    case 4:
      open(0, 0);
      open(0, 2);
      open(1, 1);
      open(1, 3);
      break;
    case 5:
      open(0, 0);
      open(0, 1);
      open(1, 2);
      open(1, 3);
      break;
    case 7:
      open(0, 0);
      open(0, 1);
      open(0, 3);
      break;
    case 8:
      for (int side = 0; side < 4; ++side) open(0, side);
      break;
    default:
      break;
  }
}

}  // namespace aquaturn
