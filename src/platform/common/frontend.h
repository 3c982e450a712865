// The one contract between the game and a front end: what only a platform can give a game, and
// the one start and the one teardown every front end (headless, desktop, browser) uses.
//
// A front end fills a `Frontend` with what it has (like a platform layer's description of an
// application) and calls StartGame; everything else (the engine, its context, the settings
// store, the step's threads, the scene and its singletons) is wired the same way for all.
// Ending the `Game` is the whole teardown: the settings are written, then the engine and its
// context go, with every back end and singleton the game had.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/haptics.h"
#include "engine/parallel_for.h"
#include "engine/settings_store.h"
#include "game/game_scene.h"
#include "game/guest_entries.h"
#include "platform/common/game_data_files.h"
#include "platform/common/thread_pool.h"
#include "sdk/services.h"

namespace aquaturn::platform {

struct Frontend {
  // Data source: where the game's data is read from (LoadGameData(frontend.data)).
  GameDataPaths data;
  // Called first, in the new game's context: the front end's log sinks and recorders, which
  // then hear everything the game says, its settings back end's report included.
  std::function<void(engine::Engine&)> attach;
  // Settings back end: makes the store the game keeps (a file, the page's storage, memory), in
  // the game's context; a store in memory when none is given.
  std::function<std::unique_ptr<engine::SettingsStore>()> settings;
  // Audio out and haptics; nullptr plays and feels nothing. Kept by the front end for the
  // game's life.
  engine::AudioBackend* audio = nullptr;
  engine::HapticsBackend* haptics = nullptr;
  // The GPU renderer the water camera's cut-out pass goes through; nullptr in runs that draw
  // nothing. Kept by the front end for the game's life.
  engine::GraphicsDevice* graphics = nullptr;
  // Notifications: nullptr keeps the local services' stand-in.
  sdk::NotificationService* notifications = nullptr;
  // Opens a web page in the system browser; none: the game logs that it has no browser.
  std::function<void(const std::string& url)> open_url;
  // The level map's entries that leave the game (the daily puzzle, the editor, and with
  // `guest_home` the way back from a game played apart); none: the map has no such entries.
  GuestEntryHandler guest_entries;
  bool guest_home = false;
  // Device facts: memory, model, id, language, screen and safe area.
  engine::DeviceInfo device;
  // Threads for the water step, the game's own included (0 or 1: the game's thread alone), or
  // a hook of the caller's instead (kept by the caller for the game's life).
  int threads = 1;
  engine::ParallelFor* parallel_for = nullptr;
  // The seed of the game's random generator.
  std::uint64_t seed = 1;
  // Clock: the services' wall clock. Empty: the real clock; a time (seconds since 1970 UTC):
  // the wall clock starts there and runs with the game's unscaled clock, so a run replays
  // exactly.
  std::optional<std::int64_t> game_clock_start_utc;
};

// A game wired by StartGame, its scene built but not yet started.
class Game {
 public:
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  engine::Engine& engine() { return *engine_; }
  engine::SettingsStore& settings() { return *settings_; }
  // Threads the water step runs on, the game's own included.
  int step_threads() const;

  // The scene's start (the game's start-up sequence), then the settings it changed are
  // written. Front ends add their own scene objects before it.
  void Start();
  // One frame at the target frame rate the game asked for.
  double frame_seconds();

 private:
  friend std::unique_ptr<Game> StartGame(const GameData& data, Frontend frontend);
  Game() = default;
  std::unique_ptr<engine::SettingsStore> settings_;
  std::unique_ptr<ThreadPool> pool_;  // outlives the engine, whose scene uses it
  engine::ParallelFor* parallel_for_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
};

// Wires a new game from `data` and what `frontend` gives, in its own context (current on this
// thread from here on), and builds its scene.
std::unique_ptr<Game> StartGame(const GameData& data, Frontend frontend);

}  // namespace aquaturn::platform
