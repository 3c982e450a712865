// The game controller: start-up order, the two loops, level to level, the settings panel.
#pragma once

#include <string>
#include <utility>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/context.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "game/board/board_host.h"

namespace aquaturn {

class Gameplay final : public engine::ComponentBase<Gameplay>, public BoardHost {
 public:
  static inline engine::PerGame<Gameplay*> _gameplay{nullptr};
  static inline engine::PerGame<int> _level_number{1};
  static inline engine::PerGame<engine::GameObject*> _current_level_object{nullptr};

  engine::Camera* _main_camera = nullptr;
  bool _level_playing = false;

  // Set by the scene.
  engine::GameObject* _levels_object = nullptr;
  engine::GameObject* _settings = nullptr;
  engine::GameObject* _settings_soundFxToggleOn = nullptr;
  engine::GameObject* _settings_soundFxToggleOff = nullptr;
  engine::GameObject* _settings_vibrationToggleOn = nullptr;
  engine::GameObject* _settings_vibrationToggleOff = nullptr;
  // Host of the policy pages, from the build settings (no scheme, no path).
  std::string _web_host;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // Layout number of level n: layouts repeat every 100 levels.
  static int GetRealLevel(int level);
  // Which level numbers are reported to analytics.
  static bool IsLevelAnalytics(int level);

  void GoToNextLevel() override;
  void SetSoundFX(bool active);
  void SetVibration(bool active);
  void OpenSettings(bool active);
  void OpenPrivacyPolicy();
  void OpenTOS();
  void StartLevelAnalytics() override;
  void FinishLevelAnalytics() override;

  // The win card's tap: the next level comes as soon as the win routine has shown any
  // interstitial, without waiting for the water to settle. Ignored unless a level is won.
  void SkipWin();
  // Taken by the win routine: whether the player asked for the next level (and forgets it).
  bool TakeWinSkip() override { return std::exchange(_skip_win, false); }
  // The level map's choice: plays level `level` (1 .. the furthest reached) from its start,
  // stored under "Level" as the level being played. False, changing nothing, for a level not
  // reached yet or while a won level's routine runs.
  bool PlayLevel(int level);
  // Takes back the last tap that turned a piece (UndoHistory); false when there is none.
  bool Undo();
  // The board's clock, what its turning reads: the fixed-step clock, less the steps an undo
  // has taken back. Exactly Time::time() until the first undo.
  static float BoardTime();
  // The seconds taken back by undos, for drawing turns between steps.
  static float UndoneSeconds();

  // Whether a panel lies over the board (settings or the level map): no touch turns a piece.
  bool BoardCovered() const override;

  // The board's host (board_host.h).
  engine::GameObject* LevelOnBoard() const override { return _current_level_object; }
  int LevelNumberOnBoard() const override { return _level_number; }
  engine::Camera* BoardCamera() const override { return _main_camera; }
  float BoardClock() const override { return BoardTime(); }
  float BoardUndoneSeconds() const override { return UndoneSeconds(); }
  std::string BoardLabel(int level_number) const override;

  long long fixed_steps() const { return _fixed_steps; }

  // Set by the scene: the level map's panel, or nullptr.
  engine::GameObject* _level_map = nullptr;

  // Why the current level could not be loaded, or "" (a missing layout stops the game cleanly).
  const std::string& load_error() const { return load_error_; }

 private:
  bool InitLevel();
  // Takes the level on the board off it and drops its objects.
  void DropLevel();
  // The stored "Level", or 1 when what is stored is not a level number.
  static int StoredLevelNumber();
  void OpenPage(const char* path);
  engine::Routine Vibrate();

  std::string load_error_;
  bool _skip_win = false;
  long long _fixed_steps = 0;   // the engine's fixed steps seen
  long long _undone_steps = 0;  // taken back by undos
};

}  // namespace aquaturn
