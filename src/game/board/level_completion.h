// The end of a level: the win check after every step, the win routine, interstitials.
#pragma once

#include <cstdint>
#include <string>

#include "engine/routine.h"
#include "framework/ad_mediation.h"

namespace aquaturn {

class RotatingPipes;

enum class WinStatus : std::int32_t { Playing = 0, WaitForNoPipeRotating = 1, Win = 2 };

const char* WinStatusName(WinStatus status);

// One part of the board (RotatingPipes owns one): whether the level is won, and the routine
// that celebrates, may show an interstitial, lets the water settle and moves on.
class LevelCompletion {
 public:
  WinStatus _win_status = WinStatus::Playing;
  bool _win_balls_flow_finish = false;  // the flow after the win has nothing left to move
  float _last_time_interstitial_ad_shown = 0;
  bool adIsRunning = false;
  // Stage of the win routine, for the headless runner: "" when none runs.
  std::string _win_routine_stage;

  // Ends every fixed step: every bowl reached and filled to its share while no piece turns.
  void CheckLevelWin(RotatingPipes& board);
  engine::Routine LevelWinRoutine(RotatingPipes& board);
  bool ShowInterstitialAd(const EndInterstitialAdFunction& end_interstitial_ad_function);
  // A level starts or starts again: it is being played.
  void Restart() { _win_status = WinStatus::Playing; }
};

}  // namespace aquaturn
