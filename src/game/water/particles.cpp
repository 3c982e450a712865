// Particle pool, square hash and pipe membership lists.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log.h"
#include "game/levels/level_layout.h"
#include "game/water/water_sim.h"

namespace aquaturn {

int WaterSim::AddBall(engine::Vec3 position, engine::Vec2 velocity, int ball_type) {
  int slot = -1;
  if (_water._number_of_balls < MAX_BALLS) {
    // Below the high-water mark the next untouched slot is taken.
    slot = _water._number_of_balls;
    _water._next_available_ball = slot;
    ++_water._number_of_balls;
  } else {
    // The pool has been used up once: the first free slot after the one handed out last.
    for (int k = 1; k <= MAX_BALLS; ++k) {
      int s = (_water._next_available_ball + k) % MAX_BALLS;
      if (!_water._balls[static_cast<std::size_t>(s)]._enabled) {
        slot = s;
        break;
      }
    }
    if (slot < 0) {
      engine::Log::Error("Too Many Balls");
      return -1;
    }
    _water._next_available_ball = slot;
  }
  Ball& ball = _water._balls[static_cast<std::size_t>(slot)];
  ball._enabled = true;
  ball._radius = BALL_RADIUS;
  ball.Init(position.xy(), velocity);
  ball.SetBallType(ball_type, _ball_sprites);
  ListSlotInPlay(slot);
  return slot;
}

void WaterSim::ListSlotInPlay(int slot) {
  // Slots mostly come in ascending order, so the common case appends.
  if (_water._slots_in_play.empty() || _water._slots_in_play.back() < slot) {
    _water._slots_in_play.push_back(slot);
    return;
  }
  const auto at =
      std::lower_bound(_water._slots_in_play.begin(), _water._slots_in_play.end(), slot);
  if (*at != slot) _water._slots_in_play.insert(at, slot);
}

void WaterSim::RebuildSquares() {
  // The board's sizes and arrays are read once into locals: the stores into the squares would
  // otherwise make the compiler read them again for every particle.
  const int width = _water._squares_width, height = _water._squares_height;
  const float half_x = SQUARES_LENGTH_X * 0.5f, half_y = SQUARES_LENGTH_Y * 0.5f;
  // SquareIndex with the last column and row as floats made once: the same product, clamped
  // on the float (below 0 or NaN gives 0, at or past the last the last) and truncated.
  const float last_column = static_cast<float>(width - 1);
  const float last_row = static_cast<float>(height - 1);
  auto square_of = [&](engine::Vec2 p) {
    const float u = SQUARE_SIZE_R * (half_x + p.x);
    const float v = SQUARE_SIZE_R * (half_y + p.y);
    const int column = static_cast<int>(u >= 0.0f ? (u >= last_column ? last_column : u) : 0.0f);
    const int row = static_cast<int>(v >= 0.0f ? (v >= last_row ? last_row : v) : 0.0f);
    return column * height + row;
  };
  Square* const squares = _water._squares.data();
  const Ball* const balls = _water._balls.data();
  // Only the squares filled by the last rebuild hold entries: emptying those empties the whole
  // hash. (Listed by square, not found again from where each particle was entered: a slot
  // drained and handed out again within a step has been moved since.)
  for (const int q : _water._filled_squares) squares[q]._number_of_balls = 0;
  // The slots in play of this step: those of the last step still switched on, and every slot
  // switched on since (`AddBall` lists it), in slot order; each is entered as it is listed.
  // Both lists have room for the whole pool (reserved when the board was made), so neither
  // resize allocates.
  const int last_step = static_cast<int>(_water._slots_in_play.size());
  _water._filled_squares.resize(static_cast<std::size_t>(last_step));
  std::int32_t* const list = _water._slots_in_play.data();
  std::int32_t* const filled = _water._filled_squares.data();
  int listed = 0, filled_count = 0;
  for (int k = 0; k < last_step; ++k) {
    const int s = list[k];
    const Ball& ball = balls[s];
    if (!ball._enabled) continue;
    list[listed++] = s;
    const int q = square_of(ball._position);
    Square& square = squares[q];
    if (square._number_of_balls < Square::MAX_BALLS) {
      filled[filled_count] = q;
      filled_count += square._number_of_balls == 0 ? 1 : 0;
      square._balls[static_cast<std::size_t>(square._number_of_balls)] = s;
      ++square._number_of_balls;
    } else {
      // The contact search will not see this particle in this step.
      engine::Log::Info("ZZZ Too much balls per square");
    }
  }
  _water._slots_in_play.resize(static_cast<std::size_t>(listed));
  _water._filled_squares.resize(static_cast<std::size_t>(filled_count));
  _water._number_of_enabled_balls = listed;
}

void WaterSim::ResetBallsForStep(float delta_time) {
  for (const int s : _water._slots_in_play) {
    Ball& ball = _water._balls[static_cast<std::size_t>(s)];
    if (!ball._enabled) continue;
    ball._prev_position = ball._position;
    ball._outside_force = 0;
    ball._force = {0, 0};
    ball._scale_mul = 1;
    ball._frames_to_change_type = std::max(ball._frames_to_change_type - 1, 0);
    // The pop after a change of kind: the curve is read at the time since the change, seconds.
    float t = ball._changing_type_resize_time_left;
    if (t > 0)
      ball._scale_mul = _balls_scale_polynomial_lerp.Position(BALL_TYPE_CHANGE_SCALE_TIME - t);
    ball._changing_type_resize_time_left = std::max(t - delta_time, 0.0f);
  }
}

void WaterSim::UpdateBallGrids() { UpdateBallGridsOf<true>(); }

void WaterSim::RecountBallGrids() { UpdateBallGridsOf<false>(); }

template <bool kLists>
void WaterSim::UpdateBallGridsOf() {
  for (int x = 0; x < GRID_MAX_SIZE_X; ++x) {
    for (int y = 0; y < GRID_MAX_SIZE_Y; ++y) _grid_balls_count[x][y] = {0, 0};
  }
  // Every listed particle starts unpushed. The flow reads the flags of listed places only, so
  // clearing them all at once (a few kilobytes) says the same as one store per particle, cheaper.
  if constexpr (kLists) std::memset(&_grid_balls_flowing, 0, sizeof _grid_balls_flowing);
  for (int d = 0; d < _number_of_destination_pipes; ++d) {
    Grid g = _destination_pipe_grid[static_cast<std::size_t>(d)];
    if (Piece* p = PieceAt(g.x, g.y)) p->_number_of_bowl_balls = 0;
  }
  const float bowl_depth = _grid_square_size * 0.5f;  // world units; deeper means in the bowl
  // GridI and GridJ with the board's sizes read once: the stores into the lists below would
  // otherwise make the compiler read them again for every particle. Same sums, same division.
  const float cell = _grid_square_size;
  const int size_x = _grid_size_x, size_y = _grid_size_y;
  const float half_x = cell * static_cast<float>(size_x) * 0.5f;
  const float half_y = cell * static_cast<float>(size_y) * 0.5f;
  const float last_x = static_cast<float>(size_x - 1), last_y = static_cast<float>(size_y - 1);
  // Clamped on the float and then truncated, as GridI does (below 0 or NaN gives 0, at or past
  // the last cell the last), with selects instead of branches: particles near the board's
  // last row or column fall either way from step to step.
  auto cell_index = [cell](float v, float half, float last) {
    const float u = (half + v) / cell;
    const float below_last = u >= last ? last : u;
    return static_cast<int>(u >= 0.0f ? below_last : 0.0f);
  };
  Ball* const balls = _water._balls.data();
  for (const int s : _water._slots_in_play) {
    Ball& ball = balls[s];
    if (!ball._enabled) continue;
    ball._flowing = false;

    Grid g = ball._grid;
    const int cx = cell_index(ball._position.x, half_x, last_x);
    const int cy = cell_index(ball._position.y, half_y, last_y);
    if (cx != g.x || cy != g.y) {
      // Out of its cell: the particle moves to the nearest neighbouring pipe that is joined to
      // its own pipe on that side, if that centre is nearer than its own cell's centre.
      Grid best = g;
      float d = engine::Distance(ball._position, GridCenterPosition(g));
      const auto& open = _grid_connected[g.x][g.y][g.z];
      for (int k = 0; k < 4; ++k) {
        if (!open[k]) continue;
        Grid n = GridNeighbor(g, k);
        if (!PieceAt(n.x, n.y)) continue;
        int o = (k + 2) % 4;
        int l = GetIsGridSecondPipe(n, o) ? 1 : 0;
        float e = engine::Distance(ball._position, GridCenterPosition(n));
        if (e < d && _grid_connected[n.x][n.y][l][o]) {
          best = {n.x, n.y, l};
          d = e;
        }
      }
      ball._grid = best;
      g = best;
    }

    std::int32_t& count = _grid_balls_count[g.x][g.y][g.z];
    if (count < MAX_BALLS_PER_GRID) {
      if constexpr (kLists) {
        const std::size_t at = static_cast<std::size_t>(count);
        _grid_balls[g.x][g.y][g.z][at] = s;
        _grid_balls_x[g.x][g.y][g.z][at] = ball._position.x;
        _grid_balls_y[g.x][g.y][g.z][at] = ball._position.y;
      }
      ++count;
    } else {
      // The flow cannot push this particle in this step.
      engine::Log::Error("TOO MANY BALLS PER GRID");
    }

    Piece* piece = PieceAt(g.x, g.y);
    if (piece && piece->_type == kDestination && ball._position_z >= bowl_depth)
      ++piece->_number_of_bowl_balls;
  }
}

}  // namespace aquaturn
