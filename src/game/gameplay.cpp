// The game controller.
#include "game/gameplay.h"

#include <limits>
#include <optional>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "framework/player_services.h"
#include "framework/sound_blaster.h"
#include "framework/vibrations_control.h"
#include "framework/zovrel.h"
#include "game/board/rotating_pipes.h"
#include "game/game_scene.h"
#include "game/host_name.h"
#include "game/language.h"
#include "game/level_editor_panel.h"
#include "game/progress.h"
#include "game/undo.h"
#include "game/water/math.h"

namespace aquaturn {

void Gameplay::Awake() {
  engine::Engine::SetTargetFrameRate(60);
  _gameplay = this;
  _board_host = this;
}

std::string Gameplay::BoardLabel(int level_number) const { return LevelLabel(level_number); }

void Gameplay::Start() {
  engine::GameObject* camera =
      game_object()->scene() ? game_object()->scene()->Find("Main Camera") : nullptr;
  _main_camera = camera ? camera->GetComponent<engine::Camera>() : nullptr;
  Math::Init();
  // The game configures no A/B test of its own; a test comes only from the analytics service.
  const std::optional<sdk::AbTest> test =
      PlayerServices::events ? PlayerServices::events->DeliveredAbTest() : std::nullopt;
  if (test) {
    Zovrel::Init(test->name, &test->values, test->odds ? &*test->odds : nullptr, false);
  } else {
    Zovrel::Init("", nullptr, nullptr, false);
  }
  RotatingPipes* board = RotatingPipes::_rotating_pipes;
  if (board) board->Init();
  _level_number = StoredLevelNumber();
  if (InitLevel() && board) board->StartLevel();
  SetSoundFX(SoundBlaster::GetAudioStatus());
  SetVibration(VibrationsControl::GetVibrationStatus());
}

bool Gameplay::InitLevel() {
  const int layout = GetRealLevel(_level_number);
  std::string name = "Level" + std::to_string(layout);
  // The level's objects are built now, from its layout (a level object already under the
  // levels object, as a test or a tool may place one, is used as it is).
  engine::GameObject* level = _levels_object ? _levels_object->Find(name) : nullptr;
  if (!level && _levels_object && RotatingPipes::_rotating_pipes) {
    if (auto* library = _levels_object->GetComponent<LevelLibrary>())
      level = library->Build(layout);
  }
  if (!level || !RotatingPipes::_rotating_pipes) {
    load_error_ = "no layout \"" + name + "\" for level " + std::to_string(_level_number);
    engine::Log::Error("Cannot load level " + std::to_string(_level_number) + ": " + load_error_);
    _current_level_object = nullptr;
    _level_playing = false;
    return false;
  }
  load_error_.clear();
  _current_level_object = level;
  RotatingPipes::_rotating_pipes->InitLevel();
  _level_playing = true;
  return true;
}

void Gameplay::Update() {
  if (RotatingPipes::_rotating_pipes) RotatingPipes::_rotating_pipes->FrameUpdate();
}

void Gameplay::FixedUpdate() {
  ++_fixed_steps;
  RotatingPipes* board = RotatingPipes::_rotating_pipes;
  if (_level_playing && board) {
    UndoHistory* undo = UndoHistory::_undo;
    if (undo) undo->BeforeStep(*board, _fixed_steps - _undone_steps);
    board->PhysicsUpdate(engine::Time::fixedDeltaTime());
    if (undo) undo->AfterStep(*board);
  }
}

bool Gameplay::Undo() {
  RotatingPipes* board = RotatingPipes::_rotating_pipes;
  if (!board || !UndoHistory::_undo) return false;
  const long long step = UndoHistory::_undo->Undo(*board);
  if (step < 0) return false;
  // The next fixed step is the snapshot's step again on the board's clock.
  _undone_steps = _fixed_steps + 1 - step;
  return true;
}

float Gameplay::BoardTime() {
  if (!_gameplay || _gameplay->_undone_steps == 0) return engine::Time::time();
  // The fixed-step clock is a sum of equal steps, each a float, so it is exactly the count
  // times the step (well within a double's 53 bits); this is that clock at fewer steps.
  return static_cast<float>(
      static_cast<double>(_gameplay->_fixed_steps - _gameplay->_undone_steps) *
      static_cast<double>(engine::Time::fixedDeltaTime()));
}

float Gameplay::UndoneSeconds() {
  if (!_gameplay) return 0;
  return static_cast<float>(static_cast<double>(_gameplay->_undone_steps) *
                            static_cast<double>(engine::Time::fixedDeltaTime()));
}

int Gameplay::StoredLevelNumber() {
  // Level numbers start at 1. A stored number below that is no progress the game can show:
  // it plays level 1 and says so, and leaves the stored value alone until the next win.
  const int stored = engine::Engine::settings().GetInt("Level", 1);
  if (stored >= 1) return stored;
  engine::Log::Warning("Stored level " + std::to_string(stored) + " is below 1; playing level 1");
  return 1;
}

int Gameplay::GetRealLevel(int level) {
  // Truncating remainder, as the level arithmetic has always been; level numbers start at 1.
  // In 64 bits so that no stored number can overflow it.
  return static_cast<int>((static_cast<long long>(level) - 1) % 100 + 1);
}

bool Gameplay::IsLevelAnalytics(int level) {
  return level <= 400 || (level <= 500 && level % 10 == 0) || (level <= 1500 && level % 100 == 0) ||
         level % 1000 == 0;
}

void Gameplay::GoToNextLevel() {
  // The level number never wraps: the last 32-bit number is played again (its layout is
  // still the one the cycle of 100 gives it), so the stored progress always loads.
  if (_level_number == std::numeric_limits<int>::max()) {
    engine::Log::Warning("Level " + std::to_string(_level_number) +
                         " is the last level number; playing it again");
  } else {
    _level_number += 1;
  }
  engine::Engine::settings().SetInt("Level", _level_number);
  DropLevel();
  InitLevel();
}

void Gameplay::DropLevel() {
  engine::GameObject* level = _current_level_object;
  if (!level) return;
  level->SetActive(false);
  // Nothing may point into the objects about to go: the board forgets the pieces first.
  if (RotatingPipes::_rotating_pipes) RotatingPipes::_rotating_pipes->ForgetLevel();
  _current_level_object = nullptr;
  if (engine::GameObject* parent = level->parent()) parent->RemoveChild(level);
}

void Gameplay::SkipWin() {
  RotatingPipes* board = RotatingPipes::_rotating_pipes;
  if (board && board->_completion._win_status == WinStatus::Win) _skip_win = true;
}

bool Gameplay::PlayLevel(int level) {
  RotatingPipes* board = RotatingPipes::_rotating_pipes;
  const int reached = Progress::Reached(engine::Engine::settings());
  if (level < 1 || level > reached || !board || board->_completion._win_status == WinStatus::Win) {
    engine::Log::Warning("Level " + std::to_string(level) + " cannot be played now (reached " +
                         std::to_string(reached) + ")");
    return false;
  }
  // What was reached stays reached when an earlier level is played again.
  if (engine::Engine::settings().GetInt(kLevelReachedKey, 0) < reached)
    engine::Engine::settings().SetInt(kLevelReachedKey, reached);
  _level_number = level;
  engine::Engine::settings().SetInt("Level", _level_number);
  DropLevel();
  if (_level_map) _level_map->SetActive(false);
  InitLevel();
  return true;
}

bool Gameplay::BoardCovered() const {
  return (_settings && _settings->ActiveInHierarchy()) ||
         (_level_map && _level_map->ActiveInHierarchy()) ||
         (LevelEditorPanel::_editor_panel && LevelEditorPanel::_editor_panel->is_open());
}

void Gameplay::SetSoundFX(bool active) {
  SoundBlaster::ActivateAudio(active);
  if (active) SoundBlaster::Play(SoundBlaster::ButtonCLick);
  if (_settings_soundFxToggleOn) _settings_soundFxToggleOn->SetActive(active);
  if (_settings_soundFxToggleOff) _settings_soundFxToggleOff->SetActive(!active);
}

void Gameplay::SetVibration(bool active) {
  VibrationsControl::ActivateVibration(active);
  if (_settings_vibrationToggleOn) _settings_vibrationToggleOn->SetActive(active);
  if (_settings_vibrationToggleOff) _settings_vibrationToggleOff->SetActive(!active);
  if (active) engine::Routines::Start(Vibrate());
}

engine::Routine Gameplay::Vibrate() {
  const float t0 = engine::Time::time();
  while (engine::Time::time() - t0 < 0.1f) {
    VibrationsControl::MediumVibration();
    co_await engine::NextFrame{};
  }
  co_await engine::NextFrame{};
}

void Gameplay::OpenSettings(bool active) {
  if (_settings) _settings->SetActive(active);
}

void Gameplay::OpenPage(const char* path) {
  // The host comes from the build settings; only a plain host name is accepted, so the page
  // always opens over https on the studio's own site.
  if (!IsHostName(_web_host)) {
    engine::Log::Error("Web host \"" + _web_host + "\" is not a plain host name; page not opened");
    return;
  }
  engine::Device::OpenURL("https://" + _web_host + path);
}

void Gameplay::OpenPrivacyPolicy() { OpenPage("/privacy_policy.html"); }

void Gameplay::OpenTOS() { OpenPage("/terms_of_service.html"); }

void Gameplay::StartLevelAnalytics() {
  if (IsLevelAnalytics(_level_number)) Zovrel::StartedLevelAnalytics(_level_number);
}

void Gameplay::FinishLevelAnalytics() {
  if (IsLevelAnalytics(_level_number)) Zovrel::FinishedLevelAnalytics(_level_number);
}

}  // namespace aquaturn
