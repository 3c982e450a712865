// Flow network search: where water can be, how it moves along, emission and shrinking.
#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/random.h"
#include "engine/trig.h"
#include "game/levels/level_layout.h"
#include "game/water/water_sim.h"

namespace aquaturn {

namespace {

constexpr float kPi = 3.14159265358979f;

// The first of the listed particles not pushed yet that is nearest to `c` (squared distances
// compared with <), or -1 when every one has been pushed.
int NearestUnpushedInOrder(engine::Vec2 c, const float* xs, const float* ys,
                           const std::uint8_t* flowing, int count) {
  int chosen = -1;
  float best = 0;  // squared world units
  for (int i = 0; i < count; ++i) {
    if (flowing[i]) continue;
    const float dx = c.x - xs[i], dy = c.y - ys[i];
    const float d = dx * dx + dy * dy;
    if (chosen < 0 || d < best) {
      chosen = i;
      best = d;
    }
  }
  return chosen;
}

// The same choice four particles at a time without branches: which particles are pushed
// changes from push to push, and a mispredicted branch costs more than the selects. Each lane
// keeps the first nearest of its own particles; the nearest lane wins, the earlier particle on
// a tie, which is the first nearest of all. A distance that is not a number is never below
// any other, so the choice then depends on the order of the whole list: that list takes the
// scan in order. The lists have room for four past any count (their length is a multiple of
// four).
int NearestUnpushed(engine::Vec2 c, const float* xs, const float* ys, const std::uint8_t* flowing,
                    int count) {
#if defined(__SSE2__)
  static_assert(WaterSim::MAX_BALLS_PER_GRID % 4 == 0);
  const Float4 cx = Splat<Float4>(c.x), cy = Splat<Float4>(c.y);
  Mask4 chosen = {-1, -1, -1, -1};
  Float4 best = Splat<Float4>(0.0f);
  Mask4 index = {0, 1, 2, 3};
  Mask4 odd = {0, 0, 0, 0};
  const __m128i zero = _mm_setzero_si128();
  for (int i = 0; i < count; i += 4, index += 4) {
    Float4 x, y;
    std::memcpy(&x, xs + i, sizeof x);
    std::memcpy(&y, ys + i, sizeof y);
    std::int32_t bytes;
    std::memcpy(&bytes, flowing + i, sizeof bytes);
    const __m128i wide =
        _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
    const Mask4 free = (reinterpret_cast<Mask4>(wide) == 0) & (index < count);
    const Float4 dx = cx - x, dy = cy - y;
    const Float4 d = dx * dx + dy * dy;
    odd |= free & (d != d);
    const Mask4 take = free & ((chosen < 0) | (d < best));
    chosen = (take & index) | (~take & chosen);
    best = Select(take, d, best);
  }
  if ((odd[0] | odd[1] | odd[2] | odd[3]) != 0) {
    return NearestUnpushedInOrder(c, xs, ys, flowing, count);
  }
  int first = -1;
  float nearest = 0;
  for (int l = 0; l < 4; ++l) {
    if (chosen[l] < 0) continue;
    if (first < 0 || best[l] < nearest || (best[l] == nearest && chosen[l] < first)) {
      first = chosen[l];
      nearest = best[l];
    }
  }
  return first;
#else
  return NearestUnpushedInOrder(c, xs, ys, flowing, count);
#endif
}

// A pipe's pushes towards one side that are expected to take more particles than this find
// each one by a scan of the pipe's list; from this many on the list is ordered once for that
// side and the pushes take it in order (aquaturn_bench BM_Flow: an order of a pipe's few dozen
// particles costs about as much as four scans).
constexpr int kOrderFromPushes = 4;

}  // namespace

void FlowOrders::Start() { state.fill(kUnordered); }

int FlowOrders::Next(int side, engine::Vec2 c, const float* xs, const float* ys,
                     const std::uint8_t* flowing, int count) {
  const std::size_t k = static_cast<std::size_t>(side);
  std::uint64_t* const keys = order[k].data();
  if (state[k] == kUnordered) {
    // The squared distance, then the place in the list: a key's bits order the pushes as the
    // scan chooses them (a distance is a sum of squares, never below zero, and the bits of
    // floats from zero up order as their values). A distance that is not a number has no
    // place in that order: then this side is scanned instead.
    bool odd = false;
    for (int i = 0; i < count; ++i) {
      const float dx = c.x - xs[i], dy = c.y - ys[i];
      const float d = dx * dx + dy * dy;
      odd = odd || d != d;
      std::uint32_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      keys[i] = static_cast<std::uint64_t>(bits) << 32 | static_cast<std::uint32_t>(i);
    }
    if (odd) {
      state[k] = kScanned;
    } else {
      std::sort(keys, keys + count);
      state[k] = 0;
    }
  }
  if (state[k] == kScanned) return NearestUnpushed(c, xs, ys, flowing, count);
  // Every particle before the place reached has been pushed (flags are only ever set).
  int at = state[k];
  while (at < count && flowing[static_cast<std::uint32_t>(keys[at])]) ++at;
  state[k] = at;
  return at < count ? static_cast<int>(static_cast<std::uint32_t>(keys[at])) : -1;
}

void WaterSim::CalculateFlowWaterLevel() {
  _water._bfs_queue.Clear();
  for (int x = 0; x < GRID_MAX_SIZE_X; ++x) {
    for (int y = 0; y < GRID_MAX_SIZE_Y; ++y) {
      _bfs_visited[x][y] = {false, false};
      _water_level[x][y] = {0, 0};
    }
  }
  for (int i = 0; i < _number_of_water_sources; ++i) {
    _water._bfs_queue.Enqueue({_water_sources_grid_index[static_cast<std::size_t>(i)], 0, -1, i});
  }

  // Each slot ends with the balance (surplus, or room when negative) of its whole subtree: its
  // own and that of every slot whose walk up to the source passes through it. While every
  // recorded parent is a slot this search has already taken, the parents form a tree in visit
  // order, and one pass backwards over the visits adds each slot's finished total into its
  // parent. Should a parent be recorded that the search has not taken (a stale or inconsistent
  // link), the totals so far are finished that way and each later slot walks up its recorded
  // parents as far as they lead, adding its balance on the way.
  int visits = 0;
  bool tree = true;
  while (!_water._bfs_queue.IsEmpty()) {
    const BFS_Entry entry = _water._bfs_queue.Peek();
    _water._bfs_queue.Dequeue();
    const int x = entry.grid_index.x, y = entry.grid_index.y, s = entry.is_grid_second_pipe;
    const Piece* piece = PieceAt(x, y);
    if (!piece) {
      _bfs_visited[x][y] = {true, true};
      continue;
    }
    if (_bfs_visited[x][y][s]) continue;
    _bfs_visited[x][y][s] = true;

    const int f = entry.from_direction;
    if (f == -1) {
      _bfs_parent_pipe[x][y][s] = -1;
    } else {
      Grid p = GridNeighbor(entry.grid_index, f);
      const int pl = GetIsGridSecondPipe(p, (f + 2) % 4) ? 1 : 0;
      _bfs_parent_grid[x][y][s] = p;
      _bfs_parent_pipe[x][y][s] = pl;
      // Taken earlier: a slot with a piece is marked visited only when it is taken.
      const bool taken =
          PieceAt(p.x, p.y) && _bfs_visited[p.x][p.y][pl] && !(p.x == x && p.y == y && pl == s);
      if (tree && !taken) {
        AddSubtreeTotals(visits);  // the slots taken before this one
        tree = false;
      }
    }

    SearchVisit& visit = _water._bfs_visits[static_cast<std::size_t>(visits++)];
    visit.entry = entry.grid_index;
    visit.slot = s;
    visit.from = f;
    visit.source = entry.water_source_index;
    visit.queued = visit.met = 0;
    for (int k = 0; k < 4; ++k) {
      Grid w;
      if (!PipeEdge(entry.grid_index, s, k, &w)) continue;
      visit.joined[static_cast<std::size_t>(k)] = w;
      if (_bfs_visited[w.x][w.y][w.z]) {
        visit.met = static_cast<std::uint8_t>(visit.met | 1u << k);
        continue;
      }
      visit.queued = static_cast<std::uint8_t>(visit.queued | 1u << k);
      _water._bfs_queue.Enqueue(
          {{w.x, w.y, entry.grid_index.z}, w.z, (k + 2) % 4, entry.water_source_index});
    }

    const int d = _grid_balls_count[x][y][s] - PipeTypeBallCount(piece->_type);
    if (tree) {
      _water_level[x][y][s] += d;
      continue;
    }
    int cx = x, cy = y, cs = s;
    for (;;) {
      _water_level[cx][cy][cs] += d;
      const int parent_pipe = _bfs_parent_pipe[cx][cy][cs];
      if (parent_pipe == -1) break;
      const Grid parent = _bfs_parent_grid[cx][cy][cs];
      cx = parent.x;
      cy = parent.y;
      cs = parent_pipe;
    }
  }
  if (tree) AddSubtreeTotals(visits);
  _water._number_of_bfs_visits = visits;
}

void WaterSim::AddSubtreeTotals(int visits) {
  // Backwards: every child was taken after its parent, so its total is whole when it is added.
  for (int i = visits - 1; i >= 0; --i) {
    const SearchVisit& v = _water._bfs_visits[static_cast<std::size_t>(i)];
    const int x = v.entry.x, y = v.entry.y, s = v.slot;
    const int parent_pipe = _bfs_parent_pipe[x][y][s];
    if (parent_pipe == -1) continue;
    const Grid p = _bfs_parent_grid[x][y][s];
    _water_level[p.x][p.y][parent_pipe] += _water_level[x][y][s];
  }
}

void WaterSim::BFSPipes(float delta_time, bool won, bool& win_flow_finished) {
  _max_ball_velocity = BALL_MAX_VELOCITY;
  if (won) {
    win_flow_finished = BFSPipesWin(delta_time);
    return;
  }
  CalculateFlowWaterLevel();
  FlowSearch(delta_time);
  const bool any_source_needs_water = UpdateSourcesNeedWater();
  EmitWater(delta_time);
  GrowAndDrainBalls(delta_time, any_source_needs_water);
}

void WaterSim::FlowSearch(float delta_time) {
  // The water-level search has just taken these slots in this order and left `_bfs_visited`
  // as this search would leave it; nothing here reads it.
  for (int x = 0; x < GRID_MAX_SIZE_X; ++x) {
    for (int y = 0; y < GRID_MAX_SIZE_Y; ++y) {
      _flow_added_balls[x][y] = {0, 0};
      _flow_unpushed[x][y] = _grid_balls_count[x][y];
      _bfs_water_source_index[x][y] = {-1, -1};
    }
  }
  for (int i = 0; i < _number_of_water_sources; ++i) {
    const std::size_t si = static_cast<std::size_t>(i);
    _add_water_to_source[si] = false;
    _current_water_from_source[si] = 0;
    _max_water_from_source[si] = 0;
    _water_sources_updated_balls_type[si] = _water_sources_balls_type[si];
  }

  for (int v = 0; v < _water._number_of_bfs_visits; ++v) {
    const SearchVisit& visit = _water._bfs_visits[static_cast<std::size_t>(v)];
    const Grid cell = visit.entry;
    const int x = cell.x, y = cell.y, s = visit.slot;
    const int r = visit.source;
    const int f = visit.from;
    const Piece* piece = PieceAt(x, y);
    _bfs_water_source_index[x][y][s] = r;

    const std::size_t ri = static_cast<std::size_t>(r);
    const int b = _grid_balls_count[x][y][s];
    const int c = PipeTypeBallCount(piece->_type);
    const int a = _flow_added_balls[x][y][s];
    _current_water_from_source[ri] += b;
    _max_water_from_source[ri] += c;
    // Particles this slot can pass on: its surplus plus what its parent already sent it, or
    // minus what the parent asked back (a < 0).
    const int excess = (b - c) + a;
    const bool overflow = b > c;

    _water._number_of_neighbors = 0;
    for (int k = 0; k < 4; ++k) {
      const Grid& w = visit.joined[static_cast<std::size_t>(k)];
      if (visit.met >> k & 1u) {
        // Water of two sources meets here: two different coloured kinds mix into kind 3.
        const int r2 = _bfs_water_source_index[w.x][w.y][w.z];
        if (r2 >= 0 && r2 != r) {
          auto& t = _water_sources_updated_balls_type[ri];
          auto& t2 = _water_sources_updated_balls_type[static_cast<std::size_t>(r2)];
          if (t != 0 && t2 != 0 && t != t2) {
            t = 3;
            t2 = 3;
          }
        }
      } else if (visit.queued >> k & 1u) {
        _water._neighbor_slots[static_cast<std::size_t>(_water._number_of_neighbors)] = w;
        _water._neighbors[static_cast<std::size_t>(_water._number_of_neighbors)] = k;
        ++_water._number_of_neighbors;
      }
    }

    // A push from a pipe whose particles have all been pushed does nothing, so the pushes
    // stop there (every side here is 0 to 3 or -1, which pushes nothing either).
    const std::int32_t& unpushed = _flow_unpushed[x][y][s];
    if (-a > 0 && f != -1 && unpushed > 0) {
      // The slot across the side and its centre, the same for every push of the round.
      const FlowTarget parent = FlowTargetAcross(cell, f);
      _water._flow_orders.Start();
      const int side = -a >= kOrderFromPushes ? f : -1;
      for (int i = 0; i < -a && unpushed > 0; ++i) {
        PushNearest(delta_time, cell, s, parent, overflow, side);
      }
    }

    if (_water._number_of_neighbors > 0) FlowToChildren(delta_time, cell, s, excess, overflow);
  }
}

void WaterSim::FlowToChildren(float delta_time, Grid cell, int s, int excess, bool overflow) {
  auto child_level = [this](int i) {
    const Grid& w = _water._neighbor_slots[static_cast<std::size_t>(i)];
    return _water_level[w.x][w.y][w.z];
  };
  const int q = excess / _water._number_of_neighbors;  // truncates towards zero
  int full = 0, full_sum = 0, room = 0, room_sum = 0;
  for (int i = 0; i < _water._number_of_neighbors; ++i) {
    const int level = child_level(i);
    if (level >= 1) {
      ++full;
      full_sum += level;
    } else {
      ++room;
      room_sum += level;
    }
  }

  if (excess < 0 && full == 0) {
    // Short of water: every child gives back its share when it is processed.
    for (int i = 0; i < _water._number_of_neighbors; ++i) {
      const Grid& w = _water._neighbor_slots[static_cast<std::size_t>(i)];
      _flow_added_balls[w.x][w.y][w.z] = q;
    }
    return;
  }
  // Pushes from a pipe with nothing left to push do nothing: the rounds stop there.
  const std::int32_t& unpushed = _flow_unpushed[cell.x][cell.y][s];
  // The slot across each child's side and its centre, found once for all the rounds.
  std::array<FlowTarget, 4> targets;
  auto find_targets = [&] {
    for (int i = 0; i < _water._number_of_neighbors; ++i) {
      targets[static_cast<std::size_t>(i)] =
          FlowTargetAcross(cell, _water._neighbors[static_cast<std::size_t>(i)]);
    }
  };
  // The side of each child, whose pushes take the pipe's particles in its order when there
  // are enough rounds (-1: each push scans). The parent's pushes, if any, came first.
  auto order_sides = [&](int rounds, std::array<int, 4>& sides) {
    _water._flow_orders.Start();
    for (int i = 0; i < _water._number_of_neighbors; ++i) {
      sides[static_cast<std::size_t>(i)] =
          rounds >= kOrderFromPushes ? _water._neighbors[static_cast<std::size_t>(i)] : -1;
    }
  };
  std::array<int, 4> sides;
  if (excess >= 0 && full == 0) {
    if (q > 0 && unpushed > 0) {
      find_targets();
      order_sides(q, sides);
    }
    for (int rep = 0; rep < q && unpushed > 0; ++rep) {
      for (int i = 0; i < _water._number_of_neighbors; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        PushNearest(delta_time, cell, s, targets[at], overflow, sides[at]);
      }
    }
    return;
  }
  // Some children are over-full: they send back up to their surplus, as far as this slot and
  // its children with room can take it, and the rest goes on into the children with room.
  const int m = std::min(full_sum, -(excess + room_sum));
  for (int i = 0; i < _water._number_of_neighbors; ++i) {
    const Grid& w = _water._neighbor_slots[static_cast<std::size_t>(i)];
    if (_water_level[w.x][w.y][w.z] >= 1) _flow_added_balls[w.x][w.y][w.z] = (-m) / full;
  }
  if (room >= 1) {
    const int rr = (m + excess) / room;
    if (rr > 0 && unpushed > 0) {
      find_targets();
      order_sides(rr, sides);
    }
    for (int rep = 0; rep < rr && unpushed > 0; ++rep) {
      for (int i = 0; i < _water._number_of_neighbors; ++i) {
        if (child_level(i) >= 1) continue;
        const std::size_t at = static_cast<std::size_t>(i);
        PushNearest(delta_time, cell, s, targets[at], overflow, sides[at]);
      }
    }
  }
}

bool WaterSim::UpdateSourcesNeedWater() {
  bool any_source_needs_water = false;
  for (int i = 0; i < _number_of_water_sources; ++i) {
    const std::size_t si = static_cast<std::size_t>(i);
    _add_water_to_source[si] = _current_water_from_source[si] < _max_water_from_source[si];
    any_source_needs_water = any_source_needs_water || _add_water_to_source[si];
  }
  return any_source_needs_water;
}

void WaterSim::EmitWater(float delta_time) {
  // Two particles per source and delay, at rest on a ring 0.1 to 0.7 units around the source
  // centre, while the source's own pipe is not crowded.
  for (int i = 0; i < _number_of_water_sources; ++i) {
    const std::size_t si = static_cast<std::size_t>(i);
    if (!_add_water_to_source[si]) continue;
    const float waited =
        static_cast<float>(_frame - _last_frame_added_water[si]) * delta_time;  // seconds
    if (!(waited > ADD_BALLS_DELAY_SECONDS)) continue;
    _last_frame_added_water[si] = _frame;
    const Grid g = _water_sources_grid_index[si];
    const engine::Vec3 origin = _water_sources_origin[si];
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (_grid_balls_count[g.x][g.y][0] > BALLS_SOURCE_MAX_BALLS) continue;
      const float angle = engine::Random::Range(0.0f, 2.0f * kPi);  // radians
      const int slot = AddBall(origin, {0, 0}, _water_sources_balls_type[si]);
      if (slot < 0) continue;
      Ball& ball = _water._balls[static_cast<std::size_t>(slot)];
      ball._radius = PARTICLE_MIN_RADIUS;
      const float offset = engine::Random::Range(0.1f, 0.7f);  // world units
      ball._position = origin.xy() + engine::Vec2(engine::Cos(angle), -engine::Sin(angle)) * offset;
      ball._grid = {g.x, g.y, 0};
    }
  }
}

void WaterSim::GrowAndDrainBalls(float delta_time, bool any_source_needs_water) {
  // Particles in reached pipes grow to full size; the others shrink until they vanish. When no
  // network needs water, each unit of a network's surplus drains one particle in its source.
  for (const int s : _water._slots_in_play) {
    Ball& ball = _water._balls[static_cast<std::size_t>(s)];
    if (!ball._enabled) continue;
    const Grid g = ball._grid;
    bool drain = false;
    if (!any_source_needs_water) {
      const Piece* piece = PieceAt(g.x, g.y);
      if (piece && piece->_type == kWaterSource) {
        const std::size_t j = static_cast<std::size_t>(piece->_balls_source_index);
        if (_current_water_from_source[j] > _max_water_from_source[j]) {
          --_current_water_from_source[j];
          drain = true;
        }
      }
    }
    if (drain || !_bfs_visited[g.x][g.y][g.z]) {
      ball._radius -= BALL_RADIUS_DECREASE_SPEED * delta_time;
      if (ball._radius <= PARTICLE_MIN_RADIUS) ball.DisableBall();
    } else {
      ball._radius += BALL_RADIUS_INCREASE_SPEED * delta_time;
    }
    ball._radius = std::clamp(ball._radius, PARTICLE_MIN_RADIUS, BALL_RADIUS);
    ball.SetSpriteScale(ball._radius / BALL_RADIUS * BALL_SCALE * ball._scale_mul);
  }
}

WaterSim::FlowTarget WaterSim::FlowTargetAcross(Grid grid_index, int direction) const {
  const Grid n = GridNeighbor(grid_index, direction);
  const int l = GetIsGridSecondPipe(n, (direction + 2) % 4) ? 1 : 0;
  return {{n.x, n.y, l}, GridCenterPosition(n)};
}

void WaterSim::FlowParticleToDirection(float delta_time, Grid grid_index, int is_grid_second_pipe,
                                       int direction, bool pipe_overflow) {
  if (direction == -1) return;
  // Once every particle of the pipe has been pushed in this pass there is nothing to look
  // for: an over-full network asks its pipes for far more pushes than they hold particles.
  // (A side out of range is still looked up first, for its log line.)
  const std::int32_t unpushed = _flow_unpushed[grid_index.x][grid_index.y][is_grid_second_pipe];
  const bool side = direction >= 0 && direction < 4;
  if (side && unpushed <= 0) return;
  const FlowTarget target = FlowTargetAcross(grid_index, direction);
  PushNearest(delta_time, grid_index, is_grid_second_pipe, target, pipe_overflow);
}

void WaterSim::PushNearest(float delta_time, Grid grid_index, int is_grid_second_pipe,
                           const FlowTarget& target, bool pipe_overflow, int ordered_side) {
  std::int32_t& unpushed = _flow_unpushed[grid_index.x][grid_index.y][is_grid_second_pipe];
  if (unpushed <= 0) return;

  // The free particle nearest to the neighbour's centre; the earlier listed wins a tie. The
  // particles have not moved since they were listed, so their listed places are where they are.
  const engine::Vec2 c = target.centre;
  const int x = grid_index.x, y = grid_index.y, z = is_grid_second_pipe;
  const int count = _grid_balls_count[x][y][z];
  const float* const xs = _grid_balls_x[x][y][z].data();
  const float* const ys = _grid_balls_y[x][y][z].data();
  std::uint8_t* const flowing = _grid_balls_flowing[x][y][z].data();
  const int chosen = ordered_side >= 0
                         ? _water._flow_orders.Next(ordered_side, c, xs, ys, flowing, count)
                         : NearestUnpushed(c, xs, ys, flowing, count);
  if (chosen < 0) return;

  flowing[chosen] = 1;
  const int slot = _grid_balls[x][y][z][static_cast<std::size_t>(chosen)];
  Ball* const ball = &_water._balls[static_cast<std::size_t>(slot)];
  ball->_flowing = true;
  --unpushed;
  engine::Vec2 u = c - ball->_position;
  const float length = u.Magnitude();
  u = length > 1e-5f ? u / length : engine::Vec2(0, 0);
  ball->_velocity +=
      u * BALLS_FLOW_FORCE * (pipe_overflow ? BALLS_FLOW_FORCE_OVERFLOW_MUL : 1.0f) * delta_time;
  ++_flow_added_balls[target.slot.x][target.slot.y][target.slot.z];
}

}  // namespace aquaturn
