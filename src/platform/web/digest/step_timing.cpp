// The fixed step on the full board, timed in this build's WebAssembly under node.
#include "platform/web/digest/step_timing.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "game/board/rotating_pipes.h"
#include "platform/common/full_board.h"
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
  if (!platform::UseFullBoard(&*loaded.data, error)) return -1;
  std::unique_ptr<HeadlessGame> game = HeadlessGame::Create(*loaded.data, HeadlessGame::Options{});
  game->Start();
  RotatingPipes& b = *RotatingPipes::_rotating_pipes;
  const float dt = 0.02f;
  platform::FillFullBoard(b, particles);
  const platform::WaterSnapshot water(b);

  std::vector<double> per_step;
  for (int k = 0; k < blocks; ++k) {
    water.Restore(b);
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
