// The board's life: creation, pool set-up, level loading and reset, the frame and the step.
#include "game/board/rotating_pipes.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/trig.h"
#include "framework/vibrations_control.h"
#include "game/board/board_host.h"
#include "game/board/sound.h"

namespace aquaturn {

// Runs the board from creation to each fixed step. Awake and Init prepare the storage; InitLevel
// then measures the layout, lets its level objects register themselves through the Add methods,
// and ends in StartLevel, which a retry calls alone. PhysicsUpdate advances input, water and win
// check in a fixed order, while FrameUpdate draws the result and plays the feedback the steps left
// in flags. The registers and cell tables filled at load are what the later passes look pieces up
// in, so ForgetLevel must empty them before the pieces are destroyed.
RotatingPipes::RotatingPipes() = default;

void RotatingPipes::Awake() {
  _rotating_pipes = this;
  _frame = 0;
  // The curve starts and ends at scale 1, so only its start velocity moves the scale away in
  // between.
  _balls_scale_polynomial_lerp.Init(BALL_TYPE_CHANGE_SCALE_VELOCITY, 0, 1, 1,
                                    BALL_TYPE_CHANGE_SCALE_TIME);
  // The colliders are copied by value, so later changes to the scene's colliders do not reach the
  // copies. A null entry keeps a default one, which keeps both arrays on the same indices.
  _pipe_colliders_array.assign(_pipe_colliders.size(), {});
  for (std::size_t i = 0; i < _pipe_colliders.size(); ++i) {
    if (_pipe_colliders[i]) _pipe_colliders_array[i] = *_pipe_colliders[i];
  }
}

void RotatingPipes::Init() {
  _water._balls.assign(static_cast<std::size_t>(MAX_BALLS), Ball{});
  // The particles are records, not scene objects: the board draws them into the frame's
  // render list itself. The template gives their first look.
  const engine::SpriteRenderer* sprite =
      _ball_object ? _ball_object->GetComponent<engine::SpriteRenderer>() : nullptr;
  for (Ball& ball : _water._balls) {
    // Without a template sprite the particles still exist in the pool but are marked as not drawn.
    ball._drawn = sprite != nullptr;
    ball._sprite = sprite ? sprite->sprite_id() : engine::SpriteId::kNone;
    ball._sprite_scale = BALL_SCALE;
    ball.DisableBall();
  }
  // The extra square covers the remainder and the far edge: a length of 10 with squares of 0.5
  // would give 21, so a coordinate of exactly 10 still has index 20.
  _water._squares_width = static_cast<int>(std::floor(SQUARES_LENGTH_X / SQUARE_SIZE)) + 1;
  _water._squares_height = static_cast<int>(std::floor(SQUARES_LENGTH_Y / SQUARE_SIZE)) + 1;
  _water._squares.assign(static_cast<std::size_t>(_water._squares_width * _water._squares_height),
                         Square{});
  // With the front end's threads the contact pass keeps lists for several blocks of particles.
  const engine::ParallelFor* threads = StepThreads();
  _water._contact_scratch.Allocate(MAX_BALLS, _water._squares_width * _water._squares_height,
                                   threads ? ContactScratch::RegionsFor(threads->threads()) : 1);
  _water._wall_scratch.Allocate(MAX_BALLS);
  for (Square& s : _water._squares) s.Init();
  engine::Log::Info("Squares dimensions = [" + std::to_string(_water._squares_width) + "," +
                    std::to_string(_water._squares_height) + "]");
  _water._number_of_balls = 0;
  // Room for the whole pool is taken here, so filling these lists up to MAX_BALLS entries in a
  // step does not allocate.
  _water._slots_in_play.reserve(static_cast<std::size_t>(MAX_BALLS));
  _water._slots_in_play.clear();
  _water._filled_squares.reserve(static_cast<std::size_t>(MAX_BALLS));
  _water._filled_squares.clear();
  _fill_vibration = _ball_hit_vibration = false;
  _pieces.Reset();
}

// Visits the layout's direct children in order and skips inactive ones, so a switched-off piece is
// neither registered nor reset. Indexing afresh on each turn holds no iterator across the
// callback.
template <class F>
void RotatingPipes::ForEachLevelObject(F&& f) {
  engine::GameObject* level = LevelOnBoard();
  if (!level) return;
  for (std::size_t i = 0; i < level->children().size(); ++i) {
    engine::GameObject* child = level->children()[i].get();
    if (!child->active_self()) continue;
    if (auto* object = child->GetComponent<ILevelObject>()) f(*object);
  }
}

void RotatingPipes::InitLevel() {
  engine::GameObject* level = LevelOnBoard();
  if (!level) {
    engine::Log::Error("No level object to load");
    return;
  }
  level->SetActive(true);
  // The Add methods append at these counts, so they must be zero before the level objects
  // register.
  _number_of_water_sources = _number_of_destination_pipes = _number_of_rotating_objects = 0;
  // A layout without this component keeps the cell size already set.
  if (auto* root = level->GetComponent<RotatingPipeLevel>())
    _grid_square_size = root->_grid_square_size;

  const float s = _grid_square_size;
  float mx = 0, my = 0;
  for (const auto& child : level->children()) {
    if (!child->active_self() || !child->GetComponent<RotatingPipe>()) continue;
    engine::Vec3 p = child->WorldPosition();
    mx = std::max(mx, std::fabs(p.x));
    my = std::max(my, std::fabs(p.y));
  }
  // Assumes a layout centred on the world origin, where neighbouring cell counts differ by half a
  // cell in the outermost centre. With cells of 2.5, an outermost x of 2.5 gives 2.5 / 1.25 + 1 =
  // 3 columns, and 3.75 gives 4. Rounding absorbs small placement errors; no pieces at all gives a
  // 1 x 1 grid.
  _grid_size_x = static_cast<int>(std::nearbyint(mx / (s * 0.5f))) + 1;
  _grid_size_y = static_cast<int>(std::nearbyint(my / (s * 0.5f))) + 1;
  // The board's arrays are 6 x 7; the layout loader refuses larger layouts, and a scene built
  // by other means is clamped here rather than written past the arrays.
  if (_grid_size_x > GRID_MAX_SIZE_X || _grid_size_y > GRID_MAX_SIZE_Y) {
    engine::Log::Error("Grid larger than " + std::to_string(GRID_MAX_SIZE_X) + " x " +
                       std::to_string(GRID_MAX_SIZE_Y) + "; clamped");
    _grid_size_x = std::min(_grid_size_x, GRID_MAX_SIZE_X);
    _grid_size_y = std::min(_grid_size_y, GRID_MAX_SIZE_Y);
  }
  engine::Log::Info("Grid Size (" + std::to_string(_grid_size_x) + ", " +
                    std::to_string(_grid_size_y) + ")");

  // Only cells within this layout's size are cleared, so loops over the tables must stay inside
  // _grid_size_x and _grid_size_y.
  for (int x = 0; x < _grid_size_x; ++x) {
    for (int y = 0; y < _grid_size_y; ++y) {
      _grid_objects[x][y] = nullptr;
      for (int slot = 0; slot < 2; ++slot) _grid_connected[x][y][slot].fill(false);
    }
  }
  _water._next_available_ball = 0;

  ForEachLevelObject([](ILevelObject& object) { object.InitLevel(); });

  // Must follow the registration, which fills _grid_objects; PipeAt answers from this table.
  for (int x = 0; x < _grid_size_x; ++x) {
    for (int y = 0; y < _grid_size_y; ++y) {
      engine::GameObject* o = _grid_objects[x][y];
      _grid_rotating_pipes[x][y] = o ? o->GetComponent<RotatingPipe>() : nullptr;
    }
  }

  _view.ShowLevelLabel(LevelNumberOnBoard());
  if (BoardHost* host = BoardHost::_board_host) host->StartLevelAnalytics();
  InitCamera();
  StartLevel();
}

// Restarts the level on the existing registers, without registering anything again, so it needs an
// InitLevel before it.
void RotatingPipes::StartLevel() {
  _completion.Restart();
  for (int i = 0; i < _number_of_water_sources; ++i) _last_frame_added_water[i] = 0;
  for (Ball& ball : _water._balls) ball.DisableBall();
  _water._slots_in_play.clear();
  _water._next_available_ball = 0;
  ForEachLevelObject([](ILevelObject& object) { object.StartLevel(); });
  // Connections are rebuilt after the pieces are back at their start state, since they depend on
  // each piece's direction.
  for (int k = 0; k < _number_of_rotating_objects; ++k) {
    SetGridConnection(_rotating_object_grid_index[k]);
  }
}

void RotatingPipes::ForgetLevel() {
  _number_of_water_sources = _number_of_destination_pipes = _number_of_rotating_objects = 0;
  // Covers the full arrays, not just the current size, because outer cells may still name pieces
  // of an earlier, larger layout.
  for (int x = 0; x < GRID_MAX_SIZE_X; ++x) {
    for (int y = 0; y < GRID_MAX_SIZE_Y; ++y) {
      _grid_objects[x][y] = nullptr;
      _grid_rotating_pipes[x][y] = nullptr;
    }
  }
}

// Direction, drawn angle and destination must agree, because a tap adds 1 to the destination and
// eases from the drawn angle. From a start of 3, a tap eases 3 to 4, and the direction becomes (4
// + 400) % 4 = 0.
void RotatingPipes::RegisterRotationRecord(RotatingPipe& pipe) {
  RotatingPipeData& d = pipe._data;
  d._direction = d._direction_start;
  d._rotating_direction = static_cast<float>(d._direction_start);
  d._rotating_direction_destination = d._direction_start;
  d._rotating_lerp = PolynomialLerp();
}

std::optional<Grid> RotatingPipes::PlaceRotatingObject(engine::GameObject* obj, int slot) {
  // Checked before anything is written, so a refused object leaves no trace and the callers
  // register nothing for it.
  if (_number_of_rotating_objects >= MAX_ROTATING_OBJECTS) {
    engine::Log::Error("TOO MANY ROTATING OBJECTS");
    return std::nullopt;
  }
  Grid g = GridFromPosition(obj->WorldPosition().xy());
  _grid_objects[g.x][g.y] = obj;
  _rotating_object_grid_index[_number_of_rotating_objects] = {g.x, g.y, slot};
  if (auto* pipe = obj->GetComponent<RotatingPipe>()) RegisterRotationRecord(*pipe);
  ++_number_of_rotating_objects;
  return g;
}

void RotatingPipes::AddWaterSource(engine::GameObject* obj) {
  // The source limit comes before the placement; otherwise a refused source would still take a
  // place among the turning objects.
  if (_number_of_water_sources >= MAX_WATER_SOURCES) {
    engine::Log::Error("TOO MANY WATER SOURCES");
    return;
  }
  const std::optional<Grid> g = PlaceRotatingObject(obj, 0);
  if (!g) return;
  const int n = _number_of_water_sources;
  _water_sources_grid_index[n] = {g->x, g->y, 0};
  auto* source = obj->GetComponent<BallsSource>();
  // An object without a BallsSource emits type 0.
  _water_sources_balls_type[n] = source ? source->_balls_type : 0;
  _water_sources_origin[n] = obj->WorldPosition();
  if (auto* pipe = obj->GetComponent<RotatingPipe>()) pipe->_balls_source_index = n;
  ++_number_of_water_sources;
}

void RotatingPipes::AddDestinationPipe(engine::GameObject* obj) {
  if (_number_of_destination_pipes >= MAX_DESTINATION_PIPES) {
    engine::Log::Error("TOO MANY DESTINATION PIPES");
    return;
  }
  // A bowl is also placed as a turning object, so taps and the connection set-up include it.
  const std::optional<Grid> g = PlaceRotatingObject(obj, -1);
  if (!g) return;
  _destination_pipe_grid[_number_of_destination_pipes] = {g->x, g->y, -1};
  ++_number_of_destination_pipes;
}

void RotatingPipes::AddRotatingPipe(engine::GameObject* obj) { PlaceRotatingObject(obj, -1); }

void RotatingPipes::FrameUpdate() {
  if (engine::Scene* scene = game_object()->scene()) {
    scene->render_list().Clear();
    DrawBoard(scene->render_list());
  }
  // The flag holds no count: however often it was set since the last frame, one sound and one
  // vibration follow.
  if (_fill_vibration) {
    Sound::FillBowl();
    VibrationsControl::LightVibration();
  }
  _fill_vibration = false;
  if (_ball_hit_vibration) {
    Sound::BallsHit();
    VibrationsControl::LightVibration();
  }
  _ball_hit_vibration = false;
}

// Null when the board has no scene or the scene has no threads; Init then sizes the contact
// scratch for a single region.
engine::ParallelFor* RotatingPipes::StepThreads() const {
  const engine::Scene* scene = game_object() ? game_object()->scene() : nullptr;
  return scene ? scene->parallel_for() : nullptr;
}

void RotatingPipes::BFSPipes(float delta_time) {
  WaterSim::BFSPipes(delta_time, Won(), _completion._win_balls_flow_finish);
  // Fading comes after the flow because it reads the visited marks.
  UpdateRotatingObjectsAlpha(delta_time);
}

void RotatingPipes::BFSPipesWin(float delta_time) {
  // The WaterSim qualifier is needed: a plain BFSPipesWin(delta_time) would call this method again
  // without end.
  _completion._win_balls_flow_finish = WaterSim::BFSPipesWin(delta_time);
  UpdateRotatingObjectsAlpha(delta_time);
}

void RotatingPipes::BallPhysicsUpdate(float delta_time) {
  WaterSim::BallPhysicsUpdate(delta_time, Won());
  static const std::string fill = "Fill";
  for (int d = 0; d < _number_of_destination_pipes; ++d) {
    const Grid g = _destination_pipe_grid[static_cast<std::size_t>(d)];
    RotatingPipe* bowl = PipeAt(g.x, g.y);
    if (!bowl) continue;
    engine::Animator* animator =
        bowl->_rotating_object ? bowl->_rotating_object->GetComponent<engine::Animator>() : nullptr;
    // Arrivals count down to zero even without an animator, so none pile up for later steps.
    for (; bowl->_bowl_arrivals > 0; --bowl->_bowl_arrivals) {
      if (animator) animator->SetTrigger(fill);
    }
  }
}

// The order matters: HandleInput sets the click edge that HandleObjectRotation consumes, and
// turning updates the connections before the flow runs.
void RotatingPipes::PhysicsUpdate(float delta_time) {
  ++_frame;
  StepTimer timer(_step_profile, _profile_steps);
  HandleInput();
  HandleObjectRotation();
  timer.Lap(&StepProfile::input);
  RebuildSquares();
  ResetBallsForStep(delta_time);
  timer.Lap(&StepProfile::squares);
  UpdateBallGrids();
  timer.Lap(&StepProfile::lists);
  BFSPipes(delta_time);
  timer.Lap(&StepProfile::flow);
  BallToBallCollision(delta_time);
  timer.Lap(&StepProfile::contacts);
  BallPhysicsUpdate(delta_time);
  timer.Lap(&StepProfile::motion);
  RecountBallGrids();
  timer.Lap(&StepProfile::recount);
  BallToPipeCollision(delta_time);
  timer.Lap(&StepProfile::walls);
  // Comes last so it judges this step's flow, counts and turning. The flow and motion have already
  // read Won(), so a win found here changes them from the next step on.
  CheckLevelWin();
  timer.Lap(&StepProfile::win);
  timer.Finish();
}

}  // namespace aquaturn
