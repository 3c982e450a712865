// Grid arithmetic of the board and the connection table of the pieces.
#include "game/rotating_pipes.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace aquaturn {

int RotatingPipes::GridI(float x) const {
  float s = _grid_square_size;
  int i = static_cast<int>(std::floor((s * static_cast<float>(_grid_size_x) * 0.5f + x) / s));
  return std::clamp(i, 0, _grid_size_x - 1);
}

int RotatingPipes::GridJ(float y) const {
  float s = _grid_square_size;
  int j = static_cast<int>(std::floor((s * static_cast<float>(_grid_size_y) * 0.5f + y) / s));
  return std::clamp(j, 0, _grid_size_y - 1);
}

Grid RotatingPipes::GridFromPosition(engine::Vec2 position) const {
  return {GridI(position.x), GridJ(position.y), -1};
}

engine::Vec2 RotatingPipes::GridCenterPosition(Grid g) const {
  float s = _grid_square_size;
  return {(static_cast<float>(g.x) + 0.5f) * s - static_cast<float>(_grid_size_x) * s * 0.5f,
          (static_cast<float>(g.y) + 0.5f) * s - static_cast<float>(_grid_size_y) * s * 0.5f};
}

Grid RotatingPipes::GridNeighbor(Grid g, int direction) const {
  Grid n = g;
  switch (direction) {
    case 0:
      n.x -= 1;
      break;
    case 1:
      n.y += 1;
      break;
    case 2:
      n.x += 1;
      break;
    case 3:
      n.y -= 1;
      break;
    default:
      engine::Log::Error("Direction is " + std::to_string(direction));
      break;
  }
  n.x = std::clamp(n.x, 0, _grid_size_x - 1);
  n.y = std::clamp(n.y, 0, _grid_size_y - 1);
  return n;
}

int RotatingPipes::NumberOfPipesInGrid(int type) { return (type == 4 || type == 5) ? 2 : 1; }

bool RotatingPipes::GetIsGridSecondPipe(Grid g, int direction) const {
  const RotatingPipe* p = _grid_rotating_pipes[g.x][g.y];
  if (!p) return false;
  int local = (direction - p->_data._direction + 400) % 4;
  if (p->_type == 5) return local == 2 || local == 3;
  if (p->_type == 4) return local == 1 || local == 3;
  return false;
}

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
