// The board: the component the game names, over plain parts with one job each.
//
// One instance lives in the game scene and is reached through `_rotating_pipes`. Everything is
// allocated when the board is created; a level load and every fixed step reuse the storage.
// It is the water (`WaterSim`, water_sim.h: the grid, the registers, the particle pool and the
// step's passes) and owns three more parts: `_pieces` (board_pieces.h: taps and turning,
// pipe_input.cpp), `_completion` (level_completion.h: the win check and routine, level_win.cpp)
// and `_view` (board_view.h: camera fit, label, tutorial hands, drawing, board_draw.cpp). Its
// fixed step `PhysicsUpdate` runs the input and turning, the water's passes in their order, and
// the win check; it gives the passes what they read of the level (whether it is won) and shows
// what they leave (a bowl's arrivals, the covers' fading, the feedback).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/game_object.h"
#include "engine/parallel_for.h"
#include "engine/render_components.h"
#include "engine/render_list.h"
#include "engine/routine.h"
#include "engine/vec.h"
#include "framework/ad_mediation.h"
#include "game/board/board_pieces.h"
#include "game/board/board_view.h"
#include "game/board/level_completion.h"
#include "game/board/level_objects.h"
#include "game/water/step_profile.h"
#include "game/water/water_sim.h"

namespace aquaturn {

class RotatingPipes final : public engine::ComponentBase<RotatingPipes>, public WaterSim {
 public:
  static inline engine::PerGame<RotatingPipes*> _rotating_pipes{nullptr};

  // --- References set by the scene -------------------------------------------------------------
  engine::GameObject* _ball_object = nullptr;  // particle template

  // --- The pieces of the current level, by cell ------------------------------------------------
  CellArray<engine::GameObject*> _grid_objects{};
  // The piece component of a cell, or nullptr: the board's records of the water's pieces
  // (`_grid_rotating_pipes`) are its piece components.
  RotatingPipe* PipeAt(int x, int y) const {
    return static_cast<RotatingPipe*>(_grid_rotating_pipes[x][y]);
  }

  // The last fixed step's time by pass, filled while `_profile_steps` is on (the debug overlay
  // and the benchmarks switch it on); the water is the same either way.
  bool _profile_steps = false;
  StepProfile _step_profile;

  // --- The plain parts ---------------------------------------------------------------------------
  BoardPieces _pieces;
  LevelCompletion _completion;
  BoardView _view;

  // --- Lifecycle --------------------------------------------------------------------------------
  RotatingPipes();
  RotatingPipes(const RotatingPipes&) = default;
  // A board's whole value, as undo keeps and restores it (undo.h); the vectors keep their room.
  RotatingPipes& operator=(const RotatingPipes&) = default;
  void Awake() override;

  void Init();
  void InitLevel();
  void StartLevel();
  // Lets go of the level's pieces before their objects are dropped: the registers are emptied
  // and no cell names a piece.
  void ForgetLevel();
  void FrameUpdate();
  void PhysicsUpdate(float delta_time);
  void DrawBoard(engine::RenderList& list) const { _view.Draw(*this, list); }

  // --- Registration -------------------------------------------------------------------------
  void AddWaterSource(engine::GameObject* water_source_object);
  void AddDestinationPipe(engine::GameObject* destination_pipe);
  void AddRotatingPipe(engine::GameObject* rotating_pipe_object);

  // --- The step's passes that read the end of a level (the water's, given the level's state) ---
  // The flow (after a win, the win's flow), then the fading of the covers over what it reached.
  void BFSPipes(float delta_time);
  void BFSPipesWin(float delta_time);
  // The motion, then each bowl's arrivals shown: the bowl's fill animation once for each.
  void BallPhysicsUpdate(float delta_time);

  void InitCamera() { _view.InitCamera(*this); }

  // --- Input and turning ------------------------------------------------------------------------
  void HandleInput() { _pieces.HandleInput(_frame); }
  void HandleObjectRotation() {
    _pieces.HandleObjectRotation(*this, _completion._win_status == WinStatus::Playing);
  }
  void UpdateRotatingObjectsAlpha(float delta_time) {
    _pieces.UpdateRotatingObjectsAlpha(*this, delta_time);
  }
  void HandleTutorial(int tutorial_number) { _view.HandleTutorial(*this, tutorial_number); }

  // --- Level completion -------------------------------------------------------------------------
  void CheckLevelWin() { _completion.CheckLevelWin(*this); }
  engine::Routine LevelWinRoutine() { return _completion.LevelWinRoutine(*this); }
  bool ShowInterstitialAd(const EndInterstitialAdFunction& end_interstitial_ad_function) {
    return _completion.ShowInterstitialAd(end_interstitial_ad_function);
  }
  static void ResumeGame();
  void ClickedRetry() { StartLevel(); }

 private:
  bool Won() const { return _completion._win_status == WinStatus::Win; }
  engine::ParallelFor* StepThreads() const override;
  void RegisterRotationRecord(RotatingPipe& pipe);
  // Takes `obj` as the board's next turning object on its cell, `slot` the z of its index
  // record; its cell, or nothing (logged) when the board holds as many as it can.
  std::optional<Grid> PlaceRotatingObject(engine::GameObject* obj, int slot);
  template <class F>
  void ForEachLevelObject(F&& f);
};

}  // namespace aquaturn
