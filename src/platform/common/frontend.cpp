// The one start and the one teardown of a game, for every front end.
#include "platform/common/frontend.h"

#include "engine/log.h"
#include "engine/random.h"
#include "framework/player_services.h"

namespace aquaturn::platform {

std::unique_ptr<Game> StartGame(const GameData& data, Frontend frontend) {
  std::unique_ptr<Game> game(new Game());
  game->engine_ = std::make_unique<engine::Engine>();  // its context is current from here on
  if (frontend.attach) frontend.attach(*game->engine_);
  if (frontend.settings) game->settings_ = frontend.settings();
  if (!game->settings_) game->settings_ = std::make_unique<engine::MemorySettingsStore>();
  if (frontend.parallel_for) {
    game->parallel_for_ = frontend.parallel_for;
  } else if (frontend.threads > 1) {
    game->pool_ = std::make_unique<ThreadPool>(frontend.threads - 1);
    game->parallel_for_ = game->pool_.get();
  }
  if (game->parallel_for_) game->engine_->scene().SetParallelFor(game->parallel_for_);
  engine::Engine::SetSettings(game->settings_.get());
  game->engine_->SetFixedDeltaTime(data.tuning.fixed_step_seconds);
  engine::Random::InitState(frontend.seed);
  engine::Device::SetInfo(frontend.device);
  if (frontend.open_url) engine::Device::SetUrlHandler(std::move(frontend.open_url));
  engine::Audio::SetBackend(frontend.audio);
  engine::Audio::SetMasterVolume(1);
  engine::Haptics::SetBackend(frontend.haptics);
  // Before the scene is built: the water camera asks the renderer which passes it runs.
  engine::Graphics::SetDevice(frontend.graphics);
  SetGuestEntryHandler(std::move(frontend.guest_entries), frontend.guest_home);
  BuildGameScene(game->engine_->scene(), data);
  if (frontend.notifications) PlayerServices::notifications = frontend.notifications;
  if (frontend.game_clock_start_utc)
    PlayerServices::FollowGameClock(*frontend.game_clock_start_utc);
  return game;
}

Game::~Game() {
  if (settings_ && !settings_->Flush())
    engine::Log::Error("Settings: the last changes could not be written");
  engine_.reset();  // the game's context, with its back ends and singletons, goes too
}

int Game::step_threads() const { return parallel_for_ ? parallel_for_->threads() : 1; }

void Game::Start() {
  engine_->Start();
  settings_->Flush();
}

double Game::frame_seconds() {
  engine::Context::Scope in(engine_->context());
  const int fps = engine::Engine::targetFrameRate();
  return 1.0 / (fps > 0 ? fps : 60);
}

}  // namespace aquaturn::platform
