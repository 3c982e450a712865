// The desktop front end's wiring: the real game with the user's settings file, SDL audio, the
// log as haptics, the system browser for pages and the device facts of this computer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "game/game_scene.h"
#include "game/play_record.h"
#include "platform/common/frontend.h"
#include "platform/common/game_data_files.h"
#include "platform/common/job_threads.h"
#include "platform/common/logged_notifications.h"
#include "platform/common/thread_pool.h"
#include "platform/desktop/log_haptics.h"
#include "platform/desktop/sdl_audio.h"

namespace aquaturn::desktop {

struct DesktopOptions {
  GameDataPaths paths;
  std::string sounds_dir;
  std::string settings_file;  // empty: settings.json in the user's data folder
  std::optional<int> level;   // starting level, stored under "Level" before the game starts
  std::uint64_t seed = 0;     // 0: from the clock
  int width = 0;              // window size in points; 0: fitted to the display
  int height = 0;
  bool debug = false;       // start with the debug overlay on
  long long frames = 0;     // quit after this many frames; 0: play until closed
  std::string dump_file;    // state written at the first frame, every 10 frames and at quit
  std::string record_file;  // a record of the play, written at quit
  int threads = -1;         // for the water step, the game's own included; -1: by the cores
  // Play one layout apart from the progress (its settings a copy in memory, nothing written):
  std::string daily;        // the daily puzzle of this date, YYYY-MM-DD
  std::string layout_file;  // a layout file (an editor's export, a link read by `aquaturn link`)
  bool editor = false;      // open the level editor at the start
  std::string editor_file;  // the editor's export and import; empty: beside the settings
};

// Parses the command line; "" when fine, "help" for --help, else the error.
std::string ParseDesktopOptions(int argc, char** argv, DesktopOptions* options);
extern const char* const kDesktopUsage;

class DesktopGame {
 public:
  // Loads the data and builds the scene; nullptr and `error` when the data is refused.
  // `graphics` is the window's renderer, which outlives the game.
  static std::unique_ptr<DesktopGame> Create(const DesktopOptions& options, int screen_width,
                                             int screen_height, engine::GraphicsDevice* graphics,
                                             GuestEntryHandler guest_entries, std::string* error);
  ~DesktopGame();

  engine::Engine& engine() { return game_->engine(); }
  LogHaptics& haptics() { return haptics_; }
  void Start();
  // The window's drawable size changed: the screen facts follow and the board is fitted again.
  void Resize(int width, int height);
  // After each frame: a daily puzzle won keeps the streak in the player's own settings file.
  // True once it is done (won, and its win is over): time to go back to the player's game.
  bool AfterFrame();
  // The daily puzzle's date this game plays ("" for the player's own game or another layout).
  const std::string& daily() const { return daily_; }
  const std::string& settings_path() const { return settings_path_; }
  // Writes the record of the play so far to the --record file (nothing without one); false
  // and `error` when it cannot be written. The file is replaced whole or not at all.
  bool SaveRecord(std::string* error);

 private:
  DesktopGame() = default;

  // The back ends outlive the game that uses them; the editor's jobs end before they go.
  platform::JobThreads jobs_;
  std::unique_ptr<SdlAudio> audio_;
  LogHaptics haptics_;
  platform::LoggedNotifications notifications_;
  std::unique_ptr<platform::Game> game_;
  std::string record_file_;
  PlayRecorder recorder_;
  bool resized_while_recording_ = false;
  std::string daily_;
  std::string settings_path_;
  bool daily_recorded_ = false;
  int streak_ = 0;
  bool open_editor_ = false;
};

// Today's date on this computer's calendar, YYYY-MM-DD.
std::string LocalDate();

}  // namespace aquaturn::desktop
