// The win check ending every step, the win routine and the interstitial rule.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "framework/zovrel.h"
#include "game/board/board_host.h"
#include "game/board/rotating_pipes.h"
#include "game/board/sound.h"

namespace aquaturn {

// Ends a step by judging whether the level is won, and carries a win through to the next level.
// CheckLevelWin moves the status from Playing through WaitForNoPipeRotating to Win and then starts
// LevelWinRoutine. The routine celebrates, waits for adIsRunning to clear, then for settled water
// or a skip, and asks the host for the next level. ResumeGame, the callback given to
// ShowInterstitialAd, is what clears that flag.
const char* WinStatusName(WinStatus status) {
  switch (status) {
    case WinStatus::Playing:
      return "Playing";
    case WinStatus::WaitForNoPipeRotating:
      return "WaitForNoPipeRotating";
    case WinStatus::Win:
      return "Win";
  }
  return "Playing";
}

void LevelCompletion::CheckLevelWin(RotatingPipes& board) {
  const int m = board._number_of_destination_pipes;
  // The flow must reach each bowl before fullness matters. With no bowls both loops pass, and the
  // level is won as soon as no piece turns.
  for (int d = 0; d < m; ++d) {
    Grid g = board._destination_pipe_grid[d];
    if (!board._bfs_visited[g.x][g.y][0]) {
      _win_status = WinStatus::Playing;
      return;
    }
  }
  if (_win_status == WinStatus::Win) return;
  // While waiting, HandleObjectRotation takes no new taps, so turns under way can end. A bowl
  // still short of water sets Playing again below, which lets taps back in.
  if (_win_status == WinStatus::Playing) _win_status = WinStatus::WaitForNoPipeRotating;
  if (board._pieces._is_pipe_rotating) return;
  for (int d = 0; d < m; ++d) {
    Grid g = board._destination_pipe_grid[d];
    const RotatingPipe* p = board.PipeAt(g.x, g.y);
    int type = p ? p->_type : 1;
    bool full = RotatingPipes::DESTINATION_WIN_FRACTION *
                        static_cast<float>(board.PipeTypeBallCount(type)) <=
                    static_cast<float>(board._grid_balls_count[g.x][g.y][0]) &&
                board._bfs_visited[g.x][g.y][0];
    if (!full) {
      _win_status = WinStatus::Playing;
      return;
    }
  }
  engine::Log::Info("LevelWin");
  _win_status = WinStatus::Win;
  _win_balls_flow_finish = false;
  engine::Routines::Start(LevelWinRoutine(board));
}

engine::Routine LevelCompletion::LevelWinRoutine(RotatingPipes& board) {
  _win_routine_stage = "celebrating";
  if (BoardHost::_board_host)
    BoardHost::_board_host->TakeWinSkip();  // a skip asked before this win
  if (BoardHost::_board_host) BoardHost::_board_host->FinishLevelAnalytics();
  board._view.PlayConfetti();
  Sound::LevelWin();
  float last_change_time = engine::Time::time();
  int last_count = board._water._number_of_enabled_balls;
  // Set before the call: when no ad is due, ResumeGame runs inside ShowInterstitialAd, and a flag
  // set afterwards would keep the loop below waiting forever.
  adIsRunning = true;
  _win_routine_stage = "interstitial";
  ShowInterstitialAd(&RotatingPipes::ResumeGame);
  while (adIsRunning) co_await engine::NextFrame{};
  _win_routine_stage = "settling";
  for (;;) {
    float now = engine::Time::time();
    if (board._water._number_of_enabled_balls != last_count) last_change_time = now;
    // The win card's tap brings the next level at once.
    if (BoardHost::_board_host && BoardHost::_board_host->TakeWinSkip()) {
      _win_routine_stage = "";
      BoardHost::_board_host->GoToNextLevel();
      co_return;
    }
    // Settled means an unchanged ball count for over 5 seconds: a last change at 12.0 ends the
    // wait just after 17.0.
    if (now - last_change_time > 5.0f || _win_balls_flow_finish) {
      _win_routine_stage = "next level";
      co_await engine::WaitForSeconds{0.5f};
      _win_routine_stage = "";
      if (BoardHost::_board_host) BoardHost::_board_host->GoToNextLevel();
      co_return;
    }
    last_count = board._water._number_of_enabled_balls;
    co_await engine::NextFrame{};
  }
}

bool LevelCompletion::ShowInterstitialAd(
    const EndInterstitialAdFunction& end_interstitial_ad_function) {
  const float now = engine::Time::time();
  // Ads start at level 4 and keep 30 seconds apart: after one at 100 s, a win at 129 s gets none,
  // one at 130 s does.
  if (engine::Engine::settings().GetInt("Level", 1) > 3 &&
      now - _last_time_interstitial_ad_shown >= 30.0f) {
    _last_time_interstitial_ad_shown = now;
    Zovrel::Analytics("ShowInterstitialAd", true);
    AdMediation::ShowInterstitialAd(end_interstitial_ad_function);
    return true;
  }
  if (end_interstitial_ad_function) end_interstitial_ad_function();
  return false;
}

void RotatingPipes::ResumeGame() {
  if (_rotating_pipes) _rotating_pipes->_completion.adIsRunning = false;
}

}  // namespace aquaturn
