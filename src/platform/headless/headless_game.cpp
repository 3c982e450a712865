// Wiring of the headless front end.
#include "platform/headless/headless_game.h"

#include "platform/common/file_settings_store.h"

namespace aquaturn {

// Builds and drives a game without a window. The first Create loads the data and passes it to the
// second, which fills a Frontend with the object's own audio, haptics and page list and lets
// platform::StartGame make the game from it. Start and Frame then forward to that game.
std::unique_ptr<HeadlessGame> HeadlessGame::Create(const Options& options, std::string* error) {
  GameDataResult data = LoadGameData(options.paths);
  if (!data.data) {
    if (error) *error = data.error;
    return nullptr;
  }
  return Create(*data.data, options);
}

std::unique_ptr<HeadlessGame> HeadlessGame::Create(const GameData& data, const Options& options) {
  std::unique_ptr<HeadlessGame> game(new HeadlessGame());
  // The hooks below keep this raw pointer; it stays valid because returning the unique_ptr moves
  // ownership, not the object.
  HeadlessGame* self = game.get();
  platform::Frontend frontend;
  frontend.data = options.paths;
  frontend.attach = [self, echo = options.echo_log](engine::Engine&) {
    self->log_ = std::make_unique<engine::LogRecorder>();
    if (echo) engine::Log::AddSink(engine::ConsoleLogSink);
  };
  if (!options.settings_file.empty()) {
    // The path is copied into the factory, so it does not depend on `options` still existing when
    // called.
    frontend.settings = [path = options.settings_file] {
      return std::make_unique<platform::FileSettingsStore>(path);
    };
  }
  frontend.audio = &self->audio_;
  frontend.haptics = &self->haptics_;
  frontend.open_url = [self](const std::string& url) { self->pages_.push_back(url); };
  frontend.device.memory_mb = data.build.services.local.device_memory_mb;
  frontend.device.screen_width = options.screen_width;
  frontend.device.screen_height = options.screen_height;
  // The safe area is the whole screen, with no margins.
  frontend.device.safe_area = {0, 0, static_cast<float>(options.screen_width),
                               static_cast<float>(options.screen_height)};
  frontend.threads = options.threads;
  frontend.parallel_for = options.parallel_for;
  frontend.graphics = options.graphics;
  frontend.seed = options.seed;
  frontend.game_clock_start_utc = 1798761600;  // 2027-01-01: a headless run replays exactly
  game->game_ = platform::StartGame(data, std::move(frontend));
  return game;
}

HeadlessGame::~HeadlessGame() {
  if (!game_) return;
  {
    // The log recorder is released under its engine's context, so this has to come before the game
    // is reset.
    engine::Context::Scope in(game_->engine().context());
    log_.reset();
  }
  game_.reset();
}

void HeadlessGame::Start() { game_->Start(); }

// Advances by frame_seconds(), not by measured time, so the machine's speed does not change the
// step.
void HeadlessGame::Frame() { game_->engine().RunFrame(frame_seconds()); }

}  // namespace aquaturn
