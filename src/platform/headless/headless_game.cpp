// Wiring of the headless front end.
#include "platform/headless/headless_game.h"

#include "engine/device.h"
#include "engine/random.h"
#include "engine/time.h"
#include "framework/player_services.h"
#include "platform/common/file_settings_store.h"
#include "sdk/event_log.h"

namespace aquaturn {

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
  game->Wire(data, options);
  return game;
}

void HeadlessGame::Wire(const GameData& data, const Options& options) {
  engine_ = std::make_unique<engine::Engine>();  // its context is current from here on
  log_ = std::make_unique<engine::LogRecorder>();
  if (options.echo_log) echo_sink_ = engine::Log::AddSink(engine::ConsoleLogSink);
  if (options.settings_file.empty()) {
    settings_ = std::make_unique<engine::MemorySettingsStore>();
  } else {
    settings_ = std::make_unique<platform::FileSettingsStore>(options.settings_file);
  }
  if (options.parallel_for) {
    engine_->scene().SetParallelFor(options.parallel_for);
  } else if (options.threads > 1) {
    pool_ = std::make_unique<platform::ThreadPool>(options.threads - 1);
    engine_->scene().SetParallelFor(pool_.get());
  }
  engine::Engine::SetSettings(settings_.get());
  engine_->SetFixedDeltaTime(data.tuning.fixed_step_seconds);
  engine::Random::InitState(options.seed);
  engine::DeviceInfo device;
  device.memory_mb = data.build.services.local.device_memory_mb;
  device.screen_width = options.screen_width;
  device.screen_height = options.screen_height;
  device.safe_area = {0, 0, static_cast<float>(options.screen_width),
                      static_cast<float>(options.screen_height)};
  engine::Device::SetInfo(device);
  engine::Device::SetUrlHandler([this](const std::string& url) { pages_.push_back(url); });
  engine::Audio::SetBackend(&audio_);
  engine::Audio::SetMasterVolume(1);
  engine::Haptics::SetBackend(&haptics_);
  sdk::EventLog::events().clear();
  BuildGameScene(engine_->scene(), data);
  PlayerServices::FollowGameClock(1798761600);  // 2027-01-01: a headless run replays exactly
}

HeadlessGame::~HeadlessGame() {
  if (settings_) settings_->Flush();
  log_.reset();
  engine_.reset();  // the game's context, with its back ends, sinks and singletons, goes too
}

void HeadlessGame::Start() {
  engine_->Start();
  settings_->Flush();
}

double HeadlessGame::frame_seconds() const {
  engine::Context::Scope in(engine_->context());
  int fps = engine::Engine::targetFrameRate();
  return 1.0 / (fps > 0 ? fps : 60);
}

void HeadlessGame::Frame() { engine_->RunFrame(frame_seconds()); }

}  // namespace aquaturn
