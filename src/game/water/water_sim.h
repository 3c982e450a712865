// The water and the grid it flows in: the board's constants and tuning, the registers of the
// level's pieces, the per-cell and per-source arrays, the particle pool and hash (`_water`),
// and the step's passes, each in a file named for what it does:
//   particles.cpp   particle pool, square hash, pipe membership lists
//   flow.cpp        flow network search, emission, growth and shrinking
//   win_flow.cpp    the flow after a win and the bowl draining
//   contacts.cpp    particle-to-particle contacts (contact_resolve.cpp: their resolution and
//                   the changes of kind)
//   motion.cpp      particle motion, crossings and bowl inlets
//   walls.cpp       particle-to-pipe wall tests (formula shapes and mask lookup)
//   board_grid.cpp  the grid's connections
//
// A plain object: no scene, no drawing, no level flow. What the passes read of the board comes
// in as their arguments (whether the level is won), through `_grid_rotating_pipes` (the pieces'
// types and rotations, which the board's turning keeps) and `StepThreads` (the front end's
// threads); what they leave for it stays here (the per-cell counts, a bowl's arrivals, the feedback
// flags). The board (`RotatingPipes`) is one, and runs the passes in the step's order.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/draw_names.h"
#include "engine/parallel_for.h"
#include "engine/vec.h"
#include "game/levels/level_layout.h"
#include "game/levels/pipe_connections.h"
#include "game/water/ball.h"
#include "game/water/contact_pairs.h"
#include "game/water/grid.h"
#include "game/water/piece.h"
#include "game/water/polynomial_lerp.h"
#include "game/water/queue.h"
#include "game/water/wall_scratch.h"
#include "game/water/water.h"

namespace aquaturn {

class WaterSim {
 public:
  WaterSim() = default;
  WaterSim(const WaterSim&) = default;
  WaterSim& operator=(const WaterSim&) = default;
  virtual ~WaterSim() = default;

  // --- Board constants ---------------------------------------------------------------------
  static constexpr int MAX_WATER_SOURCES = 5;
  static constexpr int MAX_DESTINATION_PIPES = 9;
  static constexpr int GRID_MAX_SIZE_X = 6;
  static constexpr int GRID_MAX_SIZE_Y = 7;
  static constexpr int MAX_ROTATING_OBJECTS = GRID_MAX_SIZE_X * GRID_MAX_SIZE_Y;
  static constexpr int MAX_BALLS_PER_GRID = FlowOrders::kMost;
  static constexpr float BALL_RADIUS = 0.2f;               // world units
  static constexpr float BALL_SCALE = 0.35f;               // sprite scale of a full-size particle
  static constexpr float DESTINATION_WIN_FRACTION = 0.7f;  // of a bowl's capacity, to win
  static constexpr float SQUARE_SIZE = 0.4f;               // spatial hash square, world units
  static constexpr float SQUARE_SIZE_R = 2.5f;             // 1 / SQUARE_SIZE
  static constexpr float SQUARES_LENGTH_X = 20.0f;         // hashed extent, world units
  static constexpr float SQUARES_LENGTH_Y = 25.0f;
  static constexpr int COLLIDER_SIZE = 150;        // mask side, pixels
  static constexpr float COLLIDER_PIXELS = 60.0f;  // mask pixels per world unit
  static constexpr int COLLIDER_BYTES = COLLIDER_SIZE * COLLIDER_SIZE * 2;
  static constexpr int PIPE_TYPE_COUNT = 9;
  static constexpr int BFS_QUEUE_CAPACITY = (GRID_MAX_SIZE_X + 2) * (GRID_MAX_SIZE_Y + 2);

  float _grid_square_size = 2.5f;        // cell side, world units (the level's value)
  float _grid_square_half_size = 1.25f;  // half the cell the masks are drawn for; fixed

  // --- Constants of every board ---------------------------------------------------------------
  static constexpr int MAX_BALLS = 1500;
  static constexpr float BALL_RADIUS_INCREASE_SPEED = 0.8f;  // world units per second
  static constexpr float BALL_RADIUS_DECREASE_SPEED = 0.8f;
  static constexpr float PARTICLE_MIN_RADIUS = BALL_RADIUS * 0.01f;
  static constexpr float BALLS_FLOW_FORCE_OVERFLOW_MUL = 1.0f;
  static constexpr float BALL_TYPE_CHANGE_SCALE_TIME = 0.2f;      // seconds
  static constexpr float BALL_TYPE_CHANGE_SCALE_VELOCITY = 5.0f;  // scale per second

  // --- Tuning and references set by the scene ----------------------------------------------
  float BALLS_FLOW_FORCE = 0;               // acceleration of one push, units / s^2
  float BALL_TO_BALL_COLLISION_FORCE = 0;   // stiffness of the separating push
  float ADD_BALLS_DELAY_SECONDS = 0;        // between two emissions of a source, seconds
  int BALLS_SOURCE_MAX_BALLS = 0;           // a source emits while its pipe holds at most this
  float BALL_MAX_VELOCITY = 0;              // units / s
  float BALL_FRICTION = 1;                  // velocity factor per step
  int DESTINATION_WIN_BALLS_COUNT = 0;      // particles a bowl keeps after a win
  int DESTINATION_WIN_BALLS_COUNT_MAX = 0;  // a bowl takes pushes during the win below this
  int DESTINATION_PIPE_BOWL_BALLS = 0;      // bowl capacity, particles
  float BALL_TO_PIPE_POWER_SOUND_THREASHOLD = 0;  // wall-hit speed for feedback, units / s
  std::array<int, PIPE_TYPE_COUNT> _pipe_type_ball_count{};  // capacity of one pipe by type
  // Mask bytes by pipe type; slots 2 (bend) and 7 (three-way junction) must hold masks.
  std::vector<std::optional<std::vector<std::uint8_t>>> _pipe_colliders;
  std::vector<engine::SpriteId> _ball_sprites;  // entry k is the sprite of kind k + 1
  // Walls for the pieces that would otherwise hold their water by the flow alone: the double
  // bend (the bend mask for each of its pipes), the second kind of straight (the straight
  // channel) and the four-way cross (the cross mask). Without them water visibly leaks out of
  // those pieces; `aquaturn levels` counts the particles outside the pipes.
  bool _extra_pipe_walls = true;

  // --- Registers of the current level --------------------------------------------------------
  std::array<Grid, MAX_WATER_SOURCES> _water_sources_grid_index{};
  std::array<std::int32_t, MAX_WATER_SOURCES> _water_sources_balls_type{};
  // Where each source emits from: its piece's place in the world when it registered.
  std::array<engine::Vec3, MAX_WATER_SOURCES> _water_sources_origin{};
  int _number_of_water_sources = 0;
  std::array<Grid, MAX_DESTINATION_PIPES> _destination_pipe_grid{};
  int _number_of_destination_pipes = 0;
  std::array<Grid, MAX_ROTATING_OBJECTS> _rotating_object_grid_index{};
  int _number_of_rotating_objects = 0;

  // --- Per-source arrays ---------------------------------------------------------------------
  std::array<std::int32_t, MAX_WATER_SOURCES> _water_sources_updated_balls_type{};
  std::array<bool, MAX_WATER_SOURCES> _add_water_to_source{};
  std::array<std::int32_t, MAX_WATER_SOURCES> _current_water_from_source{};
  std::array<std::int32_t, MAX_WATER_SOURCES> _max_water_from_source{};
  std::array<std::int32_t, MAX_WATER_SOURCES> _last_frame_added_water{};

  // --- Per-cell arrays, [x][y] and [x][y][slot] ----------------------------------------------
  template <class T>
  using CellArray = std::array<std::array<T, GRID_MAX_SIZE_Y>, GRID_MAX_SIZE_X>;
  template <class T>
  using SlotArray = CellArray<std::array<T, 2>>;

  // The piece of each cell (the board's piece components, as the water sees them), or nullptr.
  CellArray<Piece*> _grid_rotating_pipes{};
  SlotArray<std::array<bool, 4>> _grid_connected{};  // [x][y][slot][side]
  SlotArray<bool> _bfs_visited{};
  SlotArray<std::int32_t> _bfs_water_source_index{};
  SlotArray<std::int32_t> _flow_added_balls{};
  SlotArray<std::int32_t> _water_level{};
  SlotArray<Grid> _bfs_parent_grid{};
  SlotArray<std::int32_t> _bfs_parent_pipe{};
  SlotArray<std::int32_t> _grid_balls_count{};
  // Particles of each pipe the flow pass has not pushed yet; at most the unflagged ones, so a
  // zero lets a push stop without scanning the pipe (flow.cpp).
  SlotArray<std::int32_t> _flow_unpushed{};
  SlotArray<std::array<std::int32_t, MAX_BALLS_PER_GRID>> _grid_balls{};
  // Beside each list: where its particles were when listed (world units) and whether the flow
  // has pushed them, so the flow's nearest-particle search reads one short run of memory.
  SlotArray<std::array<float, MAX_BALLS_PER_GRID>> _grid_balls_x{};
  SlotArray<std::array<float, MAX_BALLS_PER_GRID>> _grid_balls_y{};
  SlotArray<std::array<std::uint8_t, MAX_BALLS_PER_GRID>> _grid_balls_flowing{};

  // --- Other board state -----------------------------------------------------------------------
  int _grid_size_x = 1;
  int _grid_size_y = 1;
  PolynomialLerp _balls_scale_polynomial_lerp;
  std::vector<std::vector<std::uint8_t>> _pipe_colliders_array;
  // The last wall contact found (cell frame): the wall pass leaves its last one here, the public
  // wall tests below theirs. A contact exactly on a source outlet's side takes over this normal.
  engine::Vec2 _collision_in_position;
  engine::Vec2 _collision_in_normal;
  float _max_ball_velocity = 0;
  int _frame = 0;  // fixed-step counter; never reset per level
  bool _fill_vibration = false;
  bool _ball_hit_vibration = false;

  // --- The water's storage ----------------------------------------------------------------------
  Water _water;
  using SearchVisit = Water::SearchVisit;
  static_assert(Water::kPlaces == MAX_ROTATING_OBJECTS);
  static_assert(Water::kBfsQueueCapacity == BFS_QUEUE_CAPACITY);
  static_assert(kLayoutMaxWaterSources == MAX_WATER_SOURCES);
  static_assert(kLayoutMaxDestinations == MAX_DESTINATION_PIPES);
  static_assert(kLayoutMaxColumns == GRID_MAX_SIZE_X && kLayoutMaxRows == GRID_MAX_SIZE_Y);

  // --- Grid arithmetic --------------------------------------------------------------------------
  // (Inline below: the flow and the particle passes call these many times per step.)
  int GridI(float x) const;
  int GridJ(float y) const;
  Grid GridFromPosition(engine::Vec2 position) const {
    return {GridI(position.x), GridJ(position.y), -1};
  }
  engine::Vec2 GridCenterPosition(Grid grid_index) const;
  Grid GridNeighbor(Grid grid_index, int direction) const;
  void SetGridConnection(Grid grid_index);
  bool GetIsGridSecondPipe(Grid grid_index, int direction) const;
  // Whether the pipe in `slot` of `cell` is joined for water to a pipe of the neighbouring cell
  // across `side`: both open on the shared side. The board edge closes every opening. On true,
  // `neighbour` is that pipe (cell and slot in z). Used by every flow search.
  bool PipeEdge(Grid cell, int slot, int side, Grid* neighbour) const;
  static int NumberOfPipesInGrid(int type);
  Piece* PieceAt(int x, int y) const { return _grid_rotating_pipes[x][y]; }

  // --- Particles --------------------------------------------------------------------------------
  int AddBall(engine::Vec3 position, engine::Vec2 velocity, int ball_type);
  // Lists `slot` among the slots in play, in its place, unless it is listed already.
  void ListSlotInPlay(int slot);
  // (Inline: every particle pass that uses the hash calls these.) A coordinate's cell is
  // floor(1 / square size x (extent / 2 + v)) clamped to [0, count); the clamp runs on the
  // float so that a far-away or NaN coordinate lands on a border cell instead of overflowing
  // the integer conversion. Compared before rounding: u >= 0 and u >= last say the same as
  // floor(u) >= 0 and floor(u) >= last, and in between truncation is the floor.
  static int SquareIndex(float v, float half_extent, int count) {
    const float u = SQUARE_SIZE_R * (half_extent + v);
    // Clamped without branches: below 0 and NaN give square 0 (max keeps its first argument
    // when the comparison fails), from the last square on the last one.
    const float last = static_cast<float>(count - 1);
    return static_cast<int>(std::min(std::max(0.0f, u), last));
  }
  int Square_i(float x) const {
    return SquareIndex(x, SQUARES_LENGTH_X * 0.5f, _water._squares_width);
  }
  int Square_j(float y) const {
    return SquareIndex(y, SQUARES_LENGTH_Y * 0.5f, _water._squares_height);
  }
  Square& SquareAt(int column, int row) {
    return _water._squares[static_cast<std::size_t>(column * _water._squares_height + row)];
  }
  void RebuildSquares();
  void ResetBallsForStep(float delta_time);
  // Lists every particle in play in its pipe (count, slots, listed places, unpushed flags),
  // first moving a particle that has left its cell into the joined neighbouring pipe it is
  // nearest to, and counts the particles deep in each bowl: what the flow passes read.
  void UpdateBallGrids();
  // The same moves and counts without the lists, for after the motion: from there to the next
  // step's listing only the counts, the bowl counts and each particle's pipe are read. The
  // lists keep what the step's first listing put in them; the counts no longer match them.
  void RecountBallGrids();

  // --- Flow -------------------------------------------------------------------------------------
  int PipeTypeBallCount(int pipe_type) const {
    return _pipe_type_ball_count[static_cast<std::size_t>(pipe_type)];
  }
  // The flow pass, in its order: the water level of every subtree, the search that pushes
  // particles along it, which sources need water, their emission, the fading of the covers,
  // and the growth of reached particles with the shrinking of cut-off or drained ones.
  // `won`: the level is won (the flow after a win runs instead, and sets `win_flow_finished`).
  void BFSPipes(float delta_time, bool won, bool& win_flow_finished);
  void CalculateFlowWaterLevel();
  // Adds the total of each of the first `visits` slots the water-level search took into its
  // parent's, last taken first (flow.cpp).
  void AddSubtreeTotals(int visits);
  // Takes the slots the last water-level search took, in its order (the search of both is the
  // same, over the same pieces): call it right after CalculateFlowWaterLevel, as BFSPipes does.
  void FlowSearch(float delta_time);
  // Shares a processed slot's `excess` among the children the search just queued from it.
  void FlowToChildren(float delta_time, Grid cell, int s, int excess, bool overflow);
  bool UpdateSourcesNeedWater();  // true when any source's network is below capacity
  void EmitWater(float delta_time);
  void GrowAndDrainBalls(float delta_time, bool any_source_needs_water);
  void FlowParticleToDirection(float delta_time, Grid grid_index, int is_grid_second_pipe,
                               int direction, bool pipe_overflow);
  // Where a push across a side goes: the pipe slot across it, whose tally the push adds to,
  // and the centre of its cell, which the particle is pushed towards.
  struct FlowTarget {
    Grid slot;
    engine::Vec2 centre;
  };
  FlowTarget FlowTargetAcross(Grid grid_index, int direction) const;
  // FlowParticleToDirection for a side whose target is already found: the nearest particle of
  // the pipe not pushed yet is pushed towards it, if any is left. With `ordered_side` (0 to 3,
  // the side the target is across) the pipe's particles are ordered once for that side, at
  // its first push since `_flow_orders.Start()`, and taken in that order: the same choice
  // without a scan per push. -1: a scan.
  void PushNearest(float delta_time, Grid grid_index, int is_grid_second_pipe,
                   const FlowTarget& target, bool pipe_overflow, int ordered_side = -1);
  // The flow after a win; true when it has finished (nothing left to push, no bowl over what
  // it keeps).
  bool BFSPipesWin(float delta_time);

  // --- Contacts, motion, walls ----------------------------------------------------------------
  // The contact pass (contacts.cpp, contact_resolve.cpp), stage by stage in its order.
  void BallToBallCollision(float delta_time);
  ContactBox CopyParticlesForContacts();
  void CopySquaresForContacts(const ContactBox& box);
  // Resolves one list of touching pairs: waves, geometry, the exchange, the changes of kind.
  void ResolveContacts(const ContactList& list, float delta_time, float push, float stiffness);
  void ChangeKinds(const ContactList& list, int changing);
  void CopyBackContacts();
  void HandleBallsCollision(int i, int j, float delta_time);
  // The change of kind when particles of two kinds touch (the last part of a contact).
  void ChangeKindsOnContact(Ball& a, Ball& b);
  // `won`: the level is won (bowls take every arrival, the inlets drift as after a win).
  void BallPhysicsUpdate(float delta_time, bool won);
  void BallToPipeCollision(float delta_time);
  bool PipeCollide(engine::Vec2 grid_position, float position_z, int pipe_type,
                   int is_grid_second_pipe, float pipe_rotating_direction);
  bool BallCollidePipe0(engine::Vec2 grid_position);
  bool BallCollidePipe1(engine::Vec2 grid_position, float position_z);
  bool BallCollidePipe3(engine::Vec2 grid_position);
  bool BallCollidePipe(int pipe_type, engine::Vec2 ball_grid_position);

  // Checks that the masks the walls need are present and whole; "" when they are.
  std::string CheckPipeColliders() const;

  // The front end's threads for the step's parallel loops; nullptr (this one): this thread alone.
  virtual engine::ParallelFor* StepThreads() const { return nullptr; }

 private:
  static void LogBadDirection(int direction);
  template <bool kLists>
  void UpdateBallGridsOf();
};

// floor((s x n / 2 + v) / s) clamped to [0, n - 1], compared before rounding as in
// SquareIndex (a far-away or NaN coordinate gives a border cell).
inline int WaterSim::GridI(float x) const {
  const float s = _grid_square_size;
  const float u = (s * static_cast<float>(_grid_size_x) * 0.5f + x) / s;
  if (!(u >= 0.0f)) return 0;
  return u >= static_cast<float>(_grid_size_x - 1) ? _grid_size_x - 1 : static_cast<int>(u);
}

inline int WaterSim::GridJ(float y) const {
  const float s = _grid_square_size;
  const float u = (s * static_cast<float>(_grid_size_y) * 0.5f + y) / s;
  if (!(u >= 0.0f)) return 0;
  return u >= static_cast<float>(_grid_size_y - 1) ? _grid_size_y - 1 : static_cast<int>(u);
}

inline engine::Vec2 WaterSim::GridCenterPosition(Grid g) const {
  const float s = _grid_square_size;
  return {(static_cast<float>(g.x) + 0.5f) * s - static_cast<float>(_grid_size_x) * s * 0.5f,
          (static_cast<float>(g.y) + 0.5f) * s - static_cast<float>(_grid_size_y) * s * 0.5f};
}

inline Grid WaterSim::GridNeighbor(Grid g, int direction) const {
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
      LogBadDirection(direction);
      break;
  }
  n.x = n.x < 0 ? 0 : (n.x > _grid_size_x - 1 ? _grid_size_x - 1 : n.x);
  n.y = n.y < 0 ? 0 : (n.y > _grid_size_y - 1 ? _grid_size_y - 1 : n.y);
  return n;
}

inline bool WaterSim::PipeEdge(Grid cell, int slot, int side, Grid* neighbour) const {
  if (!_grid_connected[cell.x][cell.y][slot][side]) return false;
  const Grid n = GridNeighbor(cell, side);
  // At the edge the clamped neighbour is the cell itself: without this the two bends of a
  // double bend would pass water to each other across the edge.
  if (n.x == cell.x && n.y == cell.y) return false;
  const int o = (side + 2) % 4;
  const int l = GetIsGridSecondPipe(n, o) ? 1 : 0;
  if (!_grid_connected[n.x][n.y][l][o]) return false;
  *neighbour = {n.x, n.y, l};
  return true;
}

inline bool WaterSim::GetIsGridSecondPipe(Grid g, int direction) const {
  const Piece* p = _grid_rotating_pipes[g.x][g.y];
  if (!p) return false;
  return IsSecondPipeSide(p->_type, p->_data._direction, direction);
}

}  // namespace aquaturn
