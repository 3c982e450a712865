// A layout played in a game of its own until the water wins it, or the time is up.
#include "platform/common/layout_proof.h"

#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/time.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "game/levels/solver.h"
#include "platform/common/frontend.h"

namespace aquaturn::platform {

LevelProof ProveLayoutInOwnGame(const GameData& data, const LevelLayout& layout,
                                double bound_seconds,
                                const std::function<void(double seconds)>& progress,
                                const std::atomic<bool>* stop) {
  LevelProof proof;
  LevelLayout played = layout;
  if (!played.solution) {
    SolveResult solved = SolveLayout(played);
    if (!solved.solvable()) {
      proof.error = solved.error.empty() ? "the solver finds no solution" : solved.error;
      return proof;
    }
    played.solution = ToLayoutSolution(played, solved);
  }
  played.tutorial = 0;
  played.hints.clear();
  GameData own = data;
  own.layouts.clear();
  own.layouts[1] = played;
  own.layouts[2] = played;  // where the win routine goes next

  Frontend frontend;
  frontend.settings = [] {
    auto store = std::make_unique<engine::MemorySettingsStore>();
    store->SetInt("Level", 1);
    return store;
  };
  frontend.seed = 1;
  frontend.threads = 1;
  frontend.device.screen_width = 1080;
  frontend.device.screen_height = 1920;
  frontend.device.safe_area = {0, 0, 1080, 1920};
  std::unique_ptr<Game> game = StartGame(own, std::move(frontend));
  game->Start();
  Gameplay* gameplay = Gameplay::_gameplay;
  if (!gameplay || !gameplay->_level_playing || !gameplay->_main_camera) {
    proof.error = gameplay ? gameplay->load_error() : "no game controller";
    return proof;
  }

  // The solution's taps, 0.45 s apart so each turn ends before the next tap on its piece.
  struct Tap {
    double time;
    engine::Vec2 screen;
  };
  std::vector<Tap> taps;
  auto [columns, rows] = LayoutGridSize(played);
  double t = 0.5;
  for (const LayoutTap& tap : played.solution->taps) {
    auto [x, y] = LayoutCellCentre(played.cell_size, columns, rows, tap.column, tap.row);
    const engine::Vec3 s = gameplay->_main_camera->WorldToScreenPoint({x, y, 0});
    for (int k = 0; k < tap.taps; ++k, t += 0.45) taps.push_back({t, {s.x, s.y}});
  }

  engine::Engine& engine = game->engine();
  const double frame = game->frame_seconds();
  std::size_t next = 0;
  int finger = 1;
  long long frames = 0;
  while (engine::Time::time() < bound_seconds) {
    if (stop && stop->load(std::memory_order_relaxed)) {
      proof.error = "stopped";
      return proof;
    }
    const double now = engine::Time::time();
    while (next < taps.size() && taps[next].time <= now + 1e-9) {
      // Down and up in one frame: the engine holds the release until a fixed step saw it.
      engine.Post({engine::InputEvent::Kind::kDown, finger, taps[next].screen, {}, {}});
      engine.Post({engine::InputEvent::Kind::kUp, finger, {}, {}, {}});
      ++finger;
      ++next;
    }
    engine.RunFrame(frame);
    RotatingPipes* board = RotatingPipes::_rotating_pipes;
    if (board && Gameplay::_level_number == 1 && board->_completion._win_status == WinStatus::Win) {
      proof.won = true;
      proof.win_seconds = engine::Time::time();
      return proof;
    }
    if (progress && ++frames % 30 == 0) progress(engine::Time::time());
  }
  proof.error =
      "the water did not win it within " + std::to_string(static_cast<int>(bound_seconds)) + " s";
  return proof;
}

}  // namespace aquaturn::platform
