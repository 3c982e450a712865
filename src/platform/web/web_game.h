// The browser front end: the game on the page's canvas, driven by the browser's frames.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/settings_store.h"
#include "game/game_scene.h"
#include "game/play_record.h"
#include "platform/common/frontend.h"

namespace aquaturn::web {

class WebGame {
 public:
  // The running game, or nullptr before it started or when it could not.
  static WebGame* current();

  // Builds and starts the game from `data` with `settings` (kept by the game), replacing any
  // game already running. The first call also starts the browser's frame loop. `seed` is the
  // engine's random seed (a shared play is replayed with its own); by default one of the clock.
  static WebGame* Start(const GameData& data, std::unique_ptr<engine::SettingsStore> settings,
                        std::optional<std::uint64_t> seed = std::nullopt);
  // The seed the running game started with.
  std::uint64_t seed() const { return seed_; }
  // Stops the running game (its settings are written first).
  static void Stop();

  ~WebGame();
  engine::Engine& engine() { return game_->engine(); }
  engine::SettingsStore& settings() { return game_->settings(); }
  // The record of the play so far (JSON lines, for `aquaturn run --replay`), when the page was
  // opened with the developer switch; "" otherwise.
  std::string PlayRecordText();

 private:
  WebGame() = default;
  std::unique_ptr<platform::Game> game_;
  PlayRecorder recorder_;
  std::uint64_t seed_ = 0;
  bool recording_ = false;
};

}  // namespace aquaturn::web
