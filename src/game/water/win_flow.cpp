// The flow after a win: water runs into the bowls, which drain to their resting level.
#include <algorithm>
#include <cmath>

#include "game/levels/level_layout.h"
#include "game/water/water_sim.h"

namespace aquaturn {

namespace {

// One step of a bowl particle fading out; it is switched off once at the smallest radius.
void ShrinkInBowl(Ball& ball, float decrease, float min_radius, float full_radius, float scale) {
  ball._radius = std::max(ball._radius - decrease, min_radius);
  if (ball._radius <= min_radius) ball.DisableBall();
  ball.SetSpriteScale(ball._radius / full_radius * scale * ball._scale_mul);
}

}  // namespace

bool WaterSim::BFSPipesWin(float delta_time) {
  _water._bfs_queue.Clear();
  for (int x = 0; x < GRID_MAX_SIZE_X; ++x) {
    for (int y = 0; y < GRID_MAX_SIZE_Y; ++y) _bfs_visited[x][y] = {false, false};
  }
  // The search now starts at the destinations and walks up the pipes towards the sources.
  for (int d = 0; d < _number_of_destination_pipes; ++d) {
    _water._bfs_queue.Enqueue({_destination_pipe_grid[static_cast<std::size_t>(d)], 0, -1, d});
  }
  bool finished = true;

  while (!_water._bfs_queue.IsEmpty()) {
    const BFS_Entry entry = _water._bfs_queue.Peek();
    _water._bfs_queue.Dequeue();
    const Grid cell = entry.grid_index;
    const int x = cell.x, y = cell.y, s = entry.is_grid_second_pipe;
    if (!PieceAt(x, y)) {
      _bfs_visited[x][y] = {true, true};
      continue;
    }
    if (_bfs_visited[x][y][s]) continue;
    _bfs_visited[x][y][s] = true;

    for (int k = 0; k < 4; ++k) {
      Grid w;
      if (!PipeEdge(cell, s, k, &w) || _bfs_visited[w.x][w.y][w.z]) continue;
      _water._bfs_queue.Enqueue({{w.x, w.y, cell.z}, w.z, (k + 2) % 4, entry.water_source_index});
    }

    const int f = entry.from_direction;
    if (f == -1) continue;

    // Room in the slot one step nearer the bowl: a destination takes water up to its win
    // maximum, a pipe up to 1.3 times its capacity.
    const Grid p = GridNeighbor(cell, f);
    const int pl = GetIsGridSecondPipe(p, (f + 2) % 4) ? 1 : 0;
    const engine::Vec2 c = GridCenterPosition(p);
    const int np = _grid_balls_count[p.x][p.y][pl];
    const Piece* parent = PieceAt(p.x, p.y);
    const int parent_type = parent ? parent->_type : 1;
    int m;
    if (parent_type == kDestination) {
      m = DESTINATION_WIN_BALLS_COUNT_MAX - np;
    } else {
      // The room is worked out beyond single precision: 10 x 1.3f rounded to a float is exactly
      // 13, and a pipe of capacity 10 holding 12 would take one more particle (13 - 12 = 1)
      // where the game takes none (12.9999995 - 12 truncates to 0). In double precision every
      // count gives what the exact product gives (an empty pipe of 10 has room for 12).
      m = static_cast<int>(static_cast<double>(PipeTypeBallCount(parent_type)) *
                               static_cast<double>(1.3f) -
                           static_cast<double>(np));
    }

    const int count = _grid_balls_count[x][y][s];
    if (count < 1 || m < 1) continue;
    const auto& list = _grid_balls[x][y][s];
    for (int i = 0; i < count; ++i) {
      Ball& ball = _water._balls[static_cast<std::size_t>(list[static_cast<std::size_t>(i)])];
      ball._flowing = true;
      engine::Vec2 u = c - ball._position;
      const float length = u.Magnitude();
      u = length > 1e-5f ? u / length : engine::Vec2(0, 0);
      ball._velocity += u * BALLS_FLOW_FORCE * delta_time;
      finished = false;
    }
  }

  // Each bowl keeps DESTINATION_WIN_BALLS_COUNT particles; the deepest surplus ones fade out.
  const float bowl_depth = _grid_square_size * 0.5f;               // world units
  const float decrease = BALL_RADIUS_DECREASE_SPEED * delta_time;  // world units this step
  for (int d = 0; d < _number_of_destination_pipes; ++d) {
    const Grid g = _destination_pipe_grid[static_cast<std::size_t>(d)];
    const auto& list = _grid_balls[g.x][g.y][0];
    const int k = _grid_balls_count[g.x][g.y][0];
    int e = k - DESTINATION_WIN_BALLS_COUNT;
    if (e >= 1) finished = false;

    // Particles already fading go on fading, and count against the surplus.
    for (int i = k - 1; i >= 0; --i) {
      Ball& ball = _water._balls[static_cast<std::size_t>(list[static_cast<std::size_t>(i)])];
      if (ball._position_z >= bowl_depth && ball._radius < BALL_RADIUS) {
        ShrinkInBowl(ball, decrease, PARTICLE_MIN_RADIUS, BALL_RADIUS, BALL_SCALE);
        --e;
      }
    }

    while (e >= 1 && k > 0) {
      Ball* deepest = nullptr;
      for (int i = k - 1; i >= 0; --i) {
        Ball& ball = _water._balls[static_cast<std::size_t>(list[static_cast<std::size_t>(i)])];
        if (ball._position_z < bowl_depth || ball._radius < BALL_RADIUS) continue;
        if (!deepest || ball._position_z > deepest->_position_z) deepest = &ball;
      }
      if (!deepest) break;
      ShrinkInBowl(*deepest, decrease, PARTICLE_MIN_RADIUS, BALL_RADIUS, BALL_SCALE);
      --e;
    }
  }

  return finished;
}

}  // namespace aquaturn
