// Test fixture: the real game, headless, on a small layout written in the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/pointer_events.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "platform/headless/headless_game.h"

namespace aquaturn::testing {

constexpr float kDt = 0.02f;  // one fixed step, seconds

// Both coordinates of a 2-D vector within `tol` of (ex, ey).
#define EXPECT_VEC_NEAR(actual, ex, ey, tol) \
  do {                                       \
    engine::Vec2 v_ = (actual);              \
    EXPECT_NEAR(v_.x, (ex), (tol));          \
    EXPECT_NEAR(v_.y, (ey), (tol));          \
  } while (0)

// The game's own tuning, build settings and masks, with the layouts a test gives.
inline GameData FixtureData(const std::vector<std::string>& layouts_json) {
  GameDataResult loaded =
      LoadGameData({std::string(AQUATURN_SOURCE_DIR) + "/data",
                    std::string(AQUATURN_SOURCE_DIR) + "/tests/data/levels", AQUATURN_MASKS_DIR});
  if (!loaded.data) {
    ADD_FAILURE() << loaded.error;
    return {};
  }
  GameData data = std::move(*loaded.data);
  data.layouts.clear();
  for (std::size_t i = 0; i < layouts_json.size(); ++i) {
    LayoutReadResult r = ParseLevelLayout(layouts_json[i], "fixture " + std::to_string(i + 1));
    if (!r.layout) {
      ADD_FAILURE() << r.error;
      continue;
    }
    data.layouts[static_cast<int>(i) + 1] = *r.layout;
  }
  return data;
}

// The interface object at "Canvas/PATH" (a failure when there is none).
inline engine::GameObject* CanvasObject(HeadlessGame& game, const std::string& path) {
  engine::GameObject* o = game.engine().scene().Find("Canvas/" + path);
  EXPECT_NE(o, nullptr) << path;
  return o;
}
// Its rectangle on the screen, in pixels.
inline engine::Rect RectOf(HeadlessGame& game, const std::string& path) {
  engine::GameObject* o = CanvasObject(game, path);
  return o ? o->GetComponent<engine::UiRect>()->rect : engine::Rect{};
}
inline engine::Vec2 Middle(const engine::Rect& r) {
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

class BoardTest : public ::testing::Test {
 protected:
  // Builds and starts the game on the given layouts (layout 1 is loaded first).
  void StartGame(const std::vector<std::string>& layouts_json, std::uint64_t seed = 1) {
    data_ = FixtureData(layouts_json);
    game_.reset();  // the old game's teardown unhooks audio and haptics: before the new wiring
    HeadlessGame::Options options;
    options.seed = seed;
    game_ = HeadlessGame::Create(data_, options);
    game_->Start();
  }
  // Game data can be adjusted between FixtureData and the start. With `parallel_for` the
  // step's loops run through it (the caller keeps it for the game's life).
  void StartGame(GameData data, std::uint64_t seed = 1,
                 engine::ParallelFor* parallel_for = nullptr) {
    data_ = std::move(data);
    game_.reset();
    HeadlessGame::Options options;
    options.seed = seed;
    options.parallel_for = parallel_for;
    game_ = HeadlessGame::Create(data_, options);
    game_->Start();
  }
  void TearDown() override { game_.reset(); }

  RotatingPipes& board() { return *RotatingPipes::_rotating_pipes; }
  Gameplay& gameplay() { return *Gameplay::_gameplay; }

  // Fills the whole pool on a board of at least 6 x `rows` cells: particle i in cell (i % 6,
  // (i / 6) % rows), scattered about the cell's centre with a small sideways speed, of kind
  // `kind_of(i)`, drawn from the game's random generator. False if the pool refused one.
  template <class KindOf>
  bool FillPoolOnTheBoard(int rows, KindOf kind_of) {
    for (int i = 0; i < board().MAX_BALLS; ++i) {
      const Grid g{i % 6, (i / 6) % rows, 0};
      const engine::Vec2 p =
          board().GridCenterPosition(g) +
          engine::Vec2{engine::Random::Range(-1.2f, 1.2f), engine::Random::Range(-0.25f, 0.25f)};
      const int slot =
          board().AddBall({p.x, p.y, 0}, {engine::Random::Range(-1.0f, 1.0f), 0}, kind_of(i));
      if (slot < 0) return false;
      board()._water._balls[static_cast<std::size_t>(slot)]._grid = g;
    }
    return true;
  }
  HeadlessGame& game() { return *game_; }

  // Runs frames until the board has made `steps` more fixed steps; fails instead of hanging
  // when the board stops stepping (no level is playing).
  void Steps(int steps) {
    int target = board()._frame + steps;
    for (int frames = 0; board()._frame < target; ++frames) {
      if (frames > 10 * steps + 100) {
        ADD_FAILURE() << "the board stopped stepping at step " << board()._frame;
        return;
      }
      game_->Frame();
    }
  }
  // Runs frames for `seconds` of game time.
  void RunFor(double seconds) {
    double end = engine::Time::time() + seconds;
    while (engine::Time::time() < end - 1e-9) game_->Frame();
  }
  // Puts a finger down at a world point of the board plane (or lifts it).
  void TouchDown(int finger, float x, float y) {
    engine::Vec3 s = gameplay()._main_camera->WorldToScreenPoint({x, y, 0});
    engine::Input::TouchDown(finger, {s.x, s.y});
  }
  void TouchUp(int finger) { engine::Input::TouchUp(finger); }
  // A tap: down, two fixed steps, up, one more step.
  void Tap(float x, float y, int finger = 1) {
    TouchDown(finger, x, y);
    Steps(2);
    TouchUp(finger);
    Steps(1);
  }
  RotatingPipe* PieceAt(int x, int y) { return board().PipeAt(x, y); }
  // Where each piece is turning to (its destination direction), in the board's order.
  std::vector<int> Directions() {
    std::vector<int> out;
    for (int k = 0; k < board()._number_of_rotating_objects; ++k) {
      Grid g = board()._rotating_object_grid_index[k];
      out.push_back(board().PipeAt(g.x, g.y)->_data._rotating_direction_destination);
    }
    return out;
  }
  // Whether the interface object at "Canvas/PATH" is there and shown.
  bool Shown(const std::string& path) {
    engine::GameObject* o = CanvasObject(*game_, path);
    return o && o->ActiveInHierarchy();
  }

  // Switches every particle off, so that a test's own particles are the only ones.
  void EmptyPool() {
    for (Ball& b : board()._water._balls) b.DisableBall();
    board()._water._number_of_balls = 0;
    board()._water._slots_in_play.clear();
  }
  // A full-size particle in a chosen slot, belonging to pipe `grid`, at depth `z`.
  Ball& PlaceBall(int slot, engine::Vec2 position, engine::Vec2 velocity, Grid grid, float z = 0) {
    Ball& b = board()._water._balls[static_cast<std::size_t>(slot)];
    b.Init(position, velocity);
    b._radius = RotatingPipes::BALL_RADIUS;
    b._grid = grid;
    b._position_z = z;
    board()._water._number_of_balls = std::max(board()._water._number_of_balls, slot + 1);
    board().ListSlotInPlay(slot);
    return b;
  }
  // A full-size particle of kind 1 at rest, from the pool as a source would take it.
  int AddBallAt(float x, float y, Grid grid, float z = 0) {
    int slot = board().AddBall({x, y, 0}, {0, 0}, 1);
    Ball& b = board()._water._balls[static_cast<std::size_t>(slot)];
    b._grid = grid;
    b._position_z = z;
    return slot;
  }

  GameData data_;
  std::unique_ptr<HeadlessGame> game_;
};

// A layout line of pieces: {"type": T, "x": X, "y": Y, "rotation": R[, "kind": K]}.
inline std::string Piece(int type, float x, float y, float rotation, int kind = -1) {
  std::string s = "{\"type\": " + std::to_string(type) + ", \"x\": " + std::to_string(x) +
                  ", \"y\": " + std::to_string(y) + ", \"rotation\": " + std::to_string(rotation);
  if (kind >= 0) s += ", \"kind\": " + std::to_string(kind);
  return s + "}";
}

inline std::string Layout(const std::vector<std::string>& pieces, float cell_size = 2.5f,
                          const std::string& extra = "") {
  std::string s = "{\"cell_size\": " + std::to_string(cell_size) + ", \"pieces\": [";
  for (std::size_t i = 0; i < pieces.size(); ++i) s += (i ? ", " : "") + pieces[i];
  return s + "]" + extra + "}";
}

// A row of three cells: a source, a straight turned across the flow, a bowl. One tap on the
// straight wins it.
inline const std::string kOneTapRow =
    Layout({Piece(0, -2.5f, 0, 180, 1), Piece(3, 0, 0, 90), Piece(1, 2.5f, 0, 0)});

// A row of four cells: a source, two straights turned across the flow, a bowl. Two taps win it
// (one on each straight), so after the first the level is still playing.
inline const std::string kTwoTapRow = Layout({Piece(0, -3.75f, 0, 180, 1), Piece(3, -1.25f, 0, 90),
                                              Piece(3, 1.25f, 0, 90), Piece(1, 3.75f, 0, 0)});

}  // namespace aquaturn::testing
