// Wiring of the desktop front end, and its command line.
#include "platform/desktop/desktop_game.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>

#include "engine/audio.h"
#include "engine/device.h"
#include "engine/haptics.h"
#include "engine/random.h"
#include "engine/render_components.h"
#include "framework/player_services.h"
#include "framework/translate_script.h"
#include "game/board/rotating_pipes.h"
#include "game/daily_puzzle.h"
#include "game/gameplay.h"
#include "game/level_editor_panel.h"
#include "game/levels/solver.h"
#include "platform/common/editor_files.h"
#include "platform/common/file_settings_store.h"
#include "platform/common/game_data_files.h"
#include "platform/common/replace_file.h"
#include "sdk/event_log.h"

namespace aquaturn::desktop {
namespace {

// The language of the user's first preferred locale, else of the environment's.
std::string SystemLanguage() {
  // An SDL locale wins over the environment. In the environment the first of the three variables
  // that is set and not empty decides, in the order POSIX ranks them, so LC_ALL beats LANG.
  std::string locale;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // SDL ends its list with an entry whose language is null, so an empty list is caught by
    // testing its first entry. The whole list is a single allocation, freed by one SDL_free after
    // the text has been copied.
    if (locales[0].language) locale = locales[0].language;
    SDL_free(locales);
  }
  if (locale.empty()) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* v = std::getenv(name);
      if (v && *v) {
        locale = v;
        break;
      }
    }
  }
  return SystemLanguageOfLocale(locale);
}

// A random id kept beside the settings, so the device keeps its id across runs.
std::string DeviceId(const std::string& folder) {
  const std::string path = folder + "device_id";
  std::ifstream in(path);
  std::string id;
  // Only the length is checked. A missing file, or a first line that is not 32 characters long,
  // falls through to a new id that replaces the old file.
  if (in && std::getline(in, id) && id.size() == 32) return id;
  std::random_device random;
  const char* hex = "0123456789abcdef";
  id.clear();
  for (int i = 0; i < 32; ++i) id.push_back(hex[random() % 16]);
  // A failed write is not fatal: the new id still serves this run, and the next run draws another.
  if (std::string why; !platform::ReplaceFile(path, id + "\n", &why)) {
    engine::Log::Warning("Device id: " + path + " cannot be written (" + why +
                         "); the id changes next run");
  }
  return id;
}

// The clipboard and the console: where a shared level's link goes on the desktop.
std::string ShareLink(const std::string& web_host, const std::string& fragment) {
  const std::string link = "https://" + web_host + "/#" + fragment;
  std::cout << "Level link: " << link << std::endl;
  engine::Log::Info("Editor: shared " + link);
  // SDL returns 0 on success. The link has been printed in either case, so the returned words only
  // tell whether the clipboard has it too.
  return SDL_SetClipboardText(link.c_str()) == 0 ? "copied to the clipboard" : "printed";
}

}  // namespace

std::string LocalDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Ten characters and the closing null fit here for any four-digit year.
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// Works in stages: load the data, swap in a guest layout if one is asked for, settle the settings
// path and the seed, fill the frontend, start the game, then attach the editor and the recorder. A
// refusal returns nullptr with `error` set, before the game is started.
std::unique_ptr<DesktopGame> DesktopGame::Create(const DesktopOptions& options, int screen_width,
                                                 int screen_height,
                                                 engine::GraphicsDevice* graphics,
                                                 GuestEntryHandler guest_entries,
                                                 std::string* error) {
  GameDataResult data = LoadGameData(options.paths);
  if (!data.data) {
    *error = data.error;
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<DesktopGame> game(new DesktopGame());
  const bool apart = !options.daily.empty() || !options.layout_file.empty();
  if (apart) {
    // One layout, played as level 1 (and again as 2 after the win) in a game whose settings
    // are a copy: the player's level and progress in the file stay as they are.
    LevelLayout guest;
    // A daily date takes precedence: with both options given, the layout file is not read.
    if (!options.daily.empty()) {
      DailyDate date;
      std::string bad;
      ParseDailyDate(options.daily, &bad, &date);
      DailyPuzzle puzzle = MakeDailyPuzzle(date);
      if (!puzzle.layout) {
        *error = puzzle.error;
        return nullptr;
      }
      guest = *puzzle.layout;
    } else {
      LayoutReadResult read = ReadLevelLayout(options.layout_file);
      if (!read.layout) {
        *error = read.error;
        return nullptr;
      }
      guest = *read.layout;
      // The layout is checked before the solver gets it, since the file may come from anywhere.
      if (std::string bad = CheckLayout(guest); !bad.empty()) {
        *error = options.layout_file + ": " + bad;
        return nullptr;
      }
      if (!guest.solution) {
        // A layout the solver finds no solution for is still played, just without a stored one.
        if (SolveResult solved = SolveLayout(guest); solved.solvable())
          guest.solution = ToLayoutSolution(guest, solved);
      }
    }
    // The tutorial and hints are dropped from the guest before it is copied into both level slots.
    guest.tutorial = 0;
    guest.hints.clear();
    data.data->layouts.clear();
    data.data->layouts[1] = guest;
    data.data->layouts[2] = guest;
    engine::Log::Info("Playing " + guest.name + " apart from the progress");
  }

  std::string folder;
  // SDL hands back a path that already ends in a separator, so file names are appended to it
  // directly. With no such folder `folder` stays empty, which the device id below also has to
  // handle.
  if (char* pref = SDL_GetPrefPath("", "aquaturn")) {
    folder = pref;
    SDL_free(pref);
  }
  const std::string settings_path =
      options.settings_file.empty() ? folder + "settings.json" : options.settings_file;
  if (settings_path.empty()) {
    *error = std::string("no folder for the settings (") + SDL_GetError() +
             "); give one with --settings FILE";
    return nullptr;
  }
  engine::Log::Info("Settings: " + settings_path);
  // A seed of 0 stands for "not given" and takes the clock's tick count. The value is kept in a
  // local because the recorder needs the same seed the game was started with.
  const std::uint64_t seed =
      options.seed != 0
          ? options.seed
          : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // The audio is made first because the frontend takes a bare pointer to it; this object keeps
  // ownership, as it does for the haptics and notifications.
  game->audio_ = std::make_unique<SdlAudio>(options.sounds_dir);

  platform::Frontend frontend;
  frontend.data = options.paths;
  // Everything is captured by value, so the factory does not depend on `options` still existing
  // when it is called.
  frontend.settings = [settings_path, level = options.level,
                       apart]() -> std::unique_ptr<engine::SettingsStore> {
    auto store = std::make_unique<platform::FileSettingsStore>(settings_path);
    if (!apart) {
      // The --level option only has effect in the player's own game; a game played apart sets its
      // own level below.
      if (level) store->SetInt("Level", *level);
      return store;
    }
    auto copy = std::make_unique<engine::MemorySettingsStore>();
    std::string ignored;
    // The copy carries over the player's settings as they stand in the file, and later changes
    // land in memory only.
    copy->FromJson(store->ToJson(), &ignored);
    // The guest layout sits in slots 1 and 2, so the copied level number, say 37, would name a
    // layout that is no longer loaded.
    copy->SetInt("Level", 1);
    return copy;
  };
  frontend.audio = game->audio_.get();
  frontend.haptics = &game->haptics_;
  frontend.graphics = graphics;
  frontend.guest_entries = std::move(guest_entries);
  frontend.guest_home = apart;  // a game played apart has the way back in its map
  frontend.notifications = &game->notifications_;  // recorded, not the local stand-in
  frontend.open_url = [](const std::string& url) {
    engine::Log::Info("Opening " + url);
    if (SDL_OpenURL(url.c_str()) != 0)
      engine::Log::Warning("Cannot open " + url + ": " + SDL_GetError());
  };
  engine::DeviceInfo& device = frontend.device;
  device.memory_mb = SDL_GetSystemRAM();
  device.model = std::string("desktop ") + SDL_GetPlatform();
  // Without a data folder there is nowhere to keep an id, so a fixed one is used.
  device.unique_id = folder.empty() ? "desktop-device" : DeviceId(folder);
  device.language = SystemLanguage();
  device.screen_width = screen_width;
  device.screen_height = screen_height;
  device.safe_area = {0, 0, static_cast<float>(screen_width), static_cast<float>(screen_height)};
  engine::Log::Info("Device: " + device.model + ", " + std::to_string(device.memory_mb) +
                    " MB, language " + device.language + ", screen " +
                    std::to_string(screen_width) + " x " + std::to_string(screen_height));
  // A negative count means the option was not given; 0 is a real choice and is passed on.
  frontend.threads = options.threads >= 0 ? options.threads : platform::ThreadPool::kDefaultThreads;
  frontend.seed = seed;
  // The editor's host shares ownership of this copy, as `data` is a local that ends with this
  // function.
  const auto shared_data = std::make_shared<const GameData>(*data.data);
  game->game_ = platform::StartGame(*data.data, std::move(frontend));
  engine::Log::Info("Water step threads: " + std::to_string(game->game_->step_threads()));
  game->daily_ = options.daily;
  game->settings_path_ = settings_path;
  if (!apart) {
    // The level editor over the player's own game (the map's "Editor").
    if (engine::GameObject* canvas = game->engine().scene().Find("Canvas")) {
      platform::EditorFiles files{options.editor_file.empty()
                                      ? platform::DefaultEditorFile(settings_path)
                                      : options.editor_file,
                                  options.paths, settings_path};
      EditorHost host = platform::FileEditorHost(&game->jobs_, shared_data, std::move(files));
      // The host name is copied into the callback, which is called long after `data` is gone.
      host.share = [web_host = data.data->build.web_host](const std::string& fragment) {
        return ShareLink(web_host, fragment);
      };
      BuildLevelEditorPanel(*canvas, std::move(host));
      game->open_editor_ = options.editor;
    }
  }
  game->record_file_ = options.record_file;
  // Recording begins with the data as played, a swapped-in guest layout included, and before Start
  // runs.
  if (!game->record_file_.empty()) game->recorder_.Begin(*data.data, seed);
  return game;
}

DesktopGame::~DesktopGame() {
  // The game goes first because it was given bare pointers to the audio, haptics and notifications
  // held here.
  game_.reset();  // writes the settings; the game's context goes with its engine
  audio_.reset();
}

void DesktopGame::Start() {
  game_->Start();
  // The editor opens on top of a game that has already started.
  if (open_editor_) OpenLevelEditor(true);
}

bool DesktopGame::AfterFrame() {
  if (daily_.empty()) return false;
  // Held to the end of the function, so the board, level and scene lookups below run in this
  // game's context.
  engine::Context::Scope in(game_->engine().context());
  RotatingPipes* board = RotatingPipes::_rotating_pipes;
  if (!daily_recorded_ && board && Gameplay::_level_number == 1 &&
      board->_completion._win_status == WinStatus::Win) {
    // Set before the write is tried, so a failure is logged once and not repeated on every frame.
    daily_recorded_ = true;
    // The streak is the one thing a daily puzzle writes, to the player's own settings file and
    // under its own keys; the level and the rest stay as they are.
    DailyDate date;
    std::string bad;
    if (ParseDailyDate(daily_, &bad, &date)) {
      // The running game has only its memory copy, so the player's file is opened here just for
      // the streak.
      platform::FileSettingsStore player(settings_path_);
      const DailyStreak streak = RecordDailyWin(player, date);
      if (!player.Flush()) engine::Log::Error("Daily: the streak could not be written");
      streak_ = streak.streak;
      engine::Log::Info("Daily " + daily_ + " solved: streak " + std::to_string(streak.streak) +
                        ", best " + std::to_string(streak.best));
    }
  }
  // The label says what is played. After the win the card's tap (or the end of the win) moves
  // the game on to the layout's copy: the puzzle is done, and the player goes home.
  std::string label = "Daily " + daily_;
  if (daily_recorded_) label += " \xC2\xB7 streak " + std::to_string(streak_);
  if (engine::GameObject* o = game_->engine().scene().Find("Canvas/UpperUI/Level/Text")) {
    // Checked on each frame, so a label the game rewrites is put back, while an unchanged one is
    // left alone.
    if (auto* text = o->GetComponent<engine::TextElement>(); text && text->text != label)
      text->text = label;
  }
  // The win happens on level 1, so any other number afterwards means the game has moved on to the
  // copy in slot 2. Play is stopped there and the caller is told to go home.
  if (daily_recorded_ && Gameplay::_level_number != 1) {
    if (Gameplay::_gameplay) Gameplay::_gameplay->_level_playing = false;
    return true;
  }
  return false;
}

void DesktopGame::Resize(int width, int height) {
  // A size without area cannot be fitted, so the last good one is kept.
  if (width <= 0 || height <= 0) return;
  engine::Context::Scope in(game_->engine().context());
  const engine::DeviceInfo& now = engine::Device::info();
  // A repeated size stops here, so it neither refits the board nor sets off the recording warning.
  if (now.screen_width == width && now.screen_height == height) return;
  engine::Device::SetScreenSize(width, height);
  if (!record_file_.empty() && !resized_while_recording_) {
    // The record keeps one screen: taps after this land elsewhere on a replay's board.
    resized_while_recording_ = true;
    engine::Log::Warning(
        "Record: the window was resized; a replay plays its taps on the first size");
  }
  // Before the board and its camera exist, only the screen facts change.
  if (RotatingPipes::_rotating_pipes && Gameplay::_gameplay && Gameplay::_gameplay->_main_camera) {
    RotatingPipes::_rotating_pipes->InitCamera();
  }
}

bool DesktopGame::SaveRecord(std::string* error) {
  if (record_file_.empty()) return true;
  // The record is closed with the engine's final state before its text is taken.
  recorder_.Finish(game_->engine());
  if (std::string why; !platform::ReplaceFile(record_file_, recorder_.Text(), &why)) {
    *error = "cannot write the record " + record_file_ + ": " + why;
    return false;
  }
  engine::Log::Info("Record: " + record_file_ + ", " +
                    std::to_string(game_->engine().fixed_steps()) + " fixed steps");
  return true;
}

}  // namespace aquaturn::desktop
