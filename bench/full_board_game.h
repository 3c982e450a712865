// The benchmarks' game: the shipped data with the full board as its only layout, headless,
// started, with its channels filled (see platform/common/full_board.h).
#pragma once

#include <memory>
#include <string>

#include "game/board/rotating_pipes.h"
#include "platform/common/full_board.h"
#include "platform/common/game_data_files.h"
#include "platform/headless/headless_game.h"
#include "shipped_data.h"

namespace aquaturn {

// `particles` in play, every `spread`-th slot of the pool (FillFullBoard), the game made with
// `options`; null and `error` when the data does not load.
inline std::unique_ptr<HeadlessGame> FullBoardGame(int particles, std::string* error,
                                                   const HeadlessGame::Options& options = {},
                                                   int spread = 1) {
  GameDataResult loaded = aquaturn::test::LoadShippedData();
  if (!loaded.data) {
    *error = loaded.error;
    return nullptr;
  }
  if (!platform::UseFullBoard(&*loaded.data, error)) return nullptr;
  auto game = HeadlessGame::Create(*loaded.data, options);
  game->Start();
  platform::FillFullBoard(*RotatingPipes::_rotating_pipes, particles, spread);
  game->log().Clear();
  return game;
}

}  // namespace aquaturn
