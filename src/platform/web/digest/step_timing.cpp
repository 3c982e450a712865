// The fixed step on the full board, timed in this build's WebAssembly under node.
#include "platform/web/digest/step_timing.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/random.h"
#include "game/full_board_layout.h"
#include "game/rotating_pipes.h"
#include "platform/common/game_data_files.h"
#include "platform/headless/headless_game.h"

namespace aquaturn::web {

double TimeFullBoardStep(const std::string& data_dir, const std::string& masks_dir, int particles,
                         int blocks, std::string* error) {
  GameDataResult loaded = LoadGameData({data_dir, data_dir + "/levels", masks_dir});
  if (!loaded.data) {
    *error = loaded.error;
    return -1;
  }
  GameData data = std::move(*loaded.data);
  data.layouts.clear();
  LayoutReadResult layout = ParseLevelLayout(FullBoardLayout(), "full board");
  if (!layout.layout) {
    *error = layout.error;
    return -1;
  }
  data.layouts[1] = *layout.layout;
  data.tuning.ADD_BALLS_DELAY_SECONDS = 1e9f;  // no emission: the count stays `particles`
  data.tuning._pipe_type_ball_count[1] = 120;  // bowls that never fill: the level stays in play
  std::unique_ptr<HeadlessGame> game = HeadlessGame::Create(data, HeadlessGame::Options{});
  game->Start();
  RotatingPipes& b = *RotatingPipes::_rotating_pipes;
  const float dt = 0.02f;
  engine::Random::InitState(7);
  for (int i = 0; i < particles; ++i) {
    Grid g{i % 6, (i / 6) % 7, 0};
    engine::Vec2 c = b.GridCenterPosition(g);
    engine::Vec2 p =
        c + engine::Vec2{engine::Random::Range(-1.2f, 1.2f), engine::Random::Range(-0.25f, 0.25f)};
    int slot = b.AddBall({p.x, p.y, 0}, {engine::Random::Range(-1.0f, 1.0f), 0}, 1 + i % 2);
    if (slot < 0) break;
    b._water._balls[static_cast<std::size_t>(slot)]._grid = g;
  }
  for (int i = 0; i < 20; ++i) b.PhysicsUpdate(dt);
  const std::vector<Ball> balls = b._water._balls;
  const std::vector<Square> squares = b._water._squares;
  const std::vector<std::int32_t> slots = b._water._slots_in_play,
                                  filled = b._water._filled_squares;

  std::vector<double> per_step;
  for (int k = 0; k < blocks; ++k) {
    b._water._balls = balls;
    b._water._squares = squares;
    b._water._slots_in_play = slots;
    b._water._filled_squares = filled;
    b.PhysicsUpdate(dt);  // empties the squares the snapshot's particles were entered in
    game->log().Clear();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) b.PhysicsUpdate(dt);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    per_step.push_back(took.count() / 50);
  }
  std::sort(per_step.begin(), per_step.end());
  return per_step.empty() ? 0 : per_step[per_step.size() / 2];
}

}  // namespace aquaturn::web
