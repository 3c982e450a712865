// The headless front end: the real game on a virtual clock, with no window and no sound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/haptics.h"
#include "engine/log.h"
#include "engine/parallel_for.h"
#include "engine/settings_store.h"
#include "game/game_scene.h"
#include "platform/common/frontend.h"
#include "platform/common/game_data_files.h"
#include "platform/common/thread_pool.h"

namespace aquaturn {

class HeadlessGame {
 public:
  struct Options {
    GameDataPaths paths;
    std::string settings_file;  // empty: the store lives in memory only
    std::uint64_t seed = 1;
    int screen_width = 1080;  // a portrait phone
    int screen_height = 1920;
    bool echo_log = false;  // also print log lines to stderr
    // Threads that run the fixed step's parallel loops, the game's own included: 0 or 1 runs
    // them on the game's thread alone, more starts a pool of that many less one workers.
    int threads = 1;
    // A hook to give the scene instead of a pool of its own (tests bring one); kept by the
    // caller for the game's life.
    engine::ParallelFor* parallel_for = nullptr;
    // The renderer of a run that draws pictures (kept by the caller for the game's life).
    engine::GraphicsDevice* graphics = nullptr;
  };

  // Loads the data and builds the scene; nullptr and `error` when the data is refused.
  static std::unique_ptr<HeadlessGame> Create(const Options& options, std::string* error);
  // Builds from data already loaded (tests bring their own).
  static std::unique_ptr<HeadlessGame> Create(const GameData& data, const Options& options);
  ~HeadlessGame();

  engine::Engine& engine() { return game_->engine(); }
  engine::SettingsStore& settings() { return game_->settings(); }
  engine::RecordingAudio& audio() { return audio_; }
  engine::RecordingHaptics& haptics() { return haptics_; }
  engine::LogRecorder& log() { return *log_; }
  const std::vector<std::string>& pages() const { return pages_; }

  // Starts the scene (the game's start-up sequence runs).
  void Start();
  // One frame at the target frame rate the game asked for.
  void Frame();
  double frame_seconds() const { return game_->frame_seconds(); }

 private:
  HeadlessGame() = default;

  engine::RecordingAudio audio_;  // the back ends outlive the game that uses them
  engine::RecordingHaptics haptics_;
  std::vector<std::string> pages_;
  std::unique_ptr<engine::LogRecorder> log_;  // in the game's context, made by its start
  std::unique_ptr<platform::Game> game_;
};

}  // namespace aquaturn
