// Winning a level: the check at the end of every step, the win routine, interstitials, retry.
#include "engine/log.h"
#include "engine/render_components.h"
#include "framework/ad_mediation.h"
#include "game/board_fixture.h"
#include "sdk/event_log.h"

namespace aquaturn::testing {
namespace {

// Layout 1 has no destination, so it is won in its first step; layout 2 has a bowl that no
// water reaches, so it stays open.
const std::string kNoDestination = Layout({Piece(3, 0, 0, 0)});
const std::string kUnreachable = Layout({Piece(3, -1.25f, 0, 0), Piece(1, 1.25f, 0, 180)});

class LevelWinTest : public BoardTest {
 protected:
  // A board whose check can be driven by hand: two bowls, no water.
  void StartTwoBowls() {
    StartGame({Layout({Piece(1, -2.5f, 0, 0), Piece(3, 0, 0, 90), Piece(1, 2.5f, 0, 180)})});
    board()._pipe_type_ball_count[1] = 100;
  }
  void Reach(int count0, int count1) {
    board()._bfs_visited[0][0][0] = board()._bfs_visited[2][0][0] = true;
    board()._grid_balls_count[0][0][0] = count0;
    board()._grid_balls_count[2][0][0] = count1;
  }
  int InterstitialRequests() {
    int n = 0;
    for (const auto& e : sdk::EventLog::events())
      n += e.service == "progression" && e.name == "ShowInterstitialAd";
    return n;
  }
};

TEST_F(LevelWinTest, EveryBowlMustBeReachedAndSeventyPerCentFull) {
  struct Case {
    const char* what;
    int count0, count1;
    bool reach_all;
    WinStatus status;
  };
  const Case cases[] = {
      {"69 of 100 keeps it open", 70, 69, true, WinStatus::Playing},
      {"70 in both wins", 70, 70, true, WinStatus::Win},
      {"full but one bowl not reached", 100, 100, false, WinStatus::Playing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartTwoBowls();
    Reach(c.count0, c.count1);
    if (!c.reach_all) board()._bfs_visited[2][0][0] = false;
    board()._pieces._is_pipe_rotating = false;
    board().CheckLevelWin();
    EXPECT_EQ(board()._completion._win_status, c.status);
  }
}

TEST_F(LevelWinTest, ATurningPieceHoldsTheWinUntilItStops) {
  StartTwoBowls();
  Reach(80, 80);
  board()._pieces._is_pipe_rotating = true;
  board().CheckLevelWin();
  EXPECT_EQ(board()._completion._win_status, WinStatus::WaitForNoPipeRotating);
  board().CheckLevelWin();
  EXPECT_EQ(board()._completion._win_status, WinStatus::WaitForNoPipeRotating);
  board()._pieces._is_pipe_rotating = false;
  Reach(80, 10);
  board().CheckLevelWin();
  EXPECT_EQ(board()._completion._win_status, WinStatus::Playing)
      << "stopped turning, one bowl too low";
  Reach(80, 80);
  engine::LogRecorder log;
  board().CheckLevelWin();
  EXPECT_EQ(board()._completion._win_status, WinStatus::Win);
  EXPECT_TRUE(log.Contains("LevelWin"));
  board()._bfs_visited[2][0][0] = false;
  board().CheckLevelWin();
  EXPECT_EQ(board()._completion._win_status, WinStatus::Playing)
      << "a lost bowl reopens even a won level";
}

TEST_F(LevelWinTest, ALevelWithoutBowlsIsWonAtOnceAndTheNextLevelFollowsHalfASecondLater) {
  engine::LogRecorder log;
  StartGame({kNoDestination, kUnreachable});
  Steps(1);
  EXPECT_EQ(board()._completion._win_status, WinStatus::Win);
  float won_at = engine::Time::time();
  auto* confetti = board()._view._confetti_object;
  EXPECT_EQ(confetti->GetComponent<engine::ParticleEffect>()->plays(), 1);
  float z = gameplay()._main_camera->game_object()->WorldPosition().z;
  EXPECT_FLOAT_EQ(confetti->transform().scale.x, (z / -5 - 2) * 0.2f + 0.6f);
  bool win_sound = false;
  for (const auto& p : game().audio().played()) win_sound |= p.clip == "level_win";
  EXPECT_TRUE(win_sound);
  while (Gameplay::_level_number == 1 && engine::Time::time() < won_at + 10) game().Frame();
  EXPECT_EQ(Gameplay::_level_number, 2);
  // The flow reports "finished" in the first frame after the win; the load follows 0.5 s on.
  EXPECT_NEAR(engine::Time::time() - won_at, 0.5f, 2.5f / 60);
  EXPECT_EQ(game().settings().GetInt("Level"), 2);
  EXPECT_EQ(game().settings().GetInt("FinishedLevelAnalytics"), 1);
  EXPECT_EQ(board()._completion._win_status, WinStatus::Playing);
  EXPECT_EQ(InterstitialRequests(), 0) << "wins of levels 1 to 3 never ask for one";
}

TEST_F(LevelWinTest, InterstitialsFromLevelFourAtMostEveryThirtySeconds) {
  StartGame({kUnreachable});
  board()._completion._last_time_interstitial_ad_shown = 0;
  int calls = 0;
  auto end = [&calls] { ++calls; };
  game().settings().SetInt("Level", 4);
  EXPECT_FALSE(board().ShowInterstitialAd(end)) << "not within 30 s of the start";
  EXPECT_EQ(calls, 1) << "the end function runs at once when nothing is requested";
  RunFor(30.0);
  game().settings().SetInt("Level", 3);
  EXPECT_FALSE(board().ShowInterstitialAd(end));
  game().settings().SetInt("Level", 10);
  EXPECT_TRUE(board().ShowInterstitialAd(end));
  EXPECT_EQ(InterstitialRequests(), 1);
  RunFor(20.0);
  game().settings().SetInt("Level", 11);
  EXPECT_FALSE(board().ShowInterstitialAd(end)) << "20 s after the last request";
  RunFor(10.0);
  EXPECT_TRUE(board().ShowInterstitialAd(end));
  EXPECT_EQ(InterstitialRequests(), 2);
  EXPECT_EQ(calls, 5) << "with no ad service the mediation answers every request at once";
  int tagged = 0;
  for (const auto& e : sdk::EventLog::events())
    tagged += e.service == "events" && e.name == "ShowInterstitialAd";
  EXPECT_EQ(tagged, 2) << "each request also goes to the event service";
}

TEST_F(LevelWinTest, ARetryDuringTheWinRoutineStillEndsWithTheNextLevel) {
  StartGame(
      {Layout({Piece(1, -2.5f, 0, 0), Piece(3, 0, 0, 90), Piece(1, 2.5f, 0, 180)}), kUnreachable});
  board()._pipe_type_ball_count[1] = 100;
  Reach(80, 80);
  board()._pieces._is_pipe_rotating = false;
  board().CheckLevelWin();
  ASSERT_EQ(board()._completion._win_status, WinStatus::Win);
  board().ClickedRetry();
  EXPECT_EQ(board()._completion._win_status, WinStatus::Playing);
  RunFor(3.0);
  EXPECT_EQ(Gameplay::_level_number, 1) << "no water flows after the retry: the routine waits";
  RunFor(4.0);
  EXPECT_EQ(Gameplay::_level_number, 2) << "5 s without a change in the particle count";
  EXPECT_EQ(Gameplay::_current_level_object->name(), "Level2");
}

}  // namespace
}  // namespace aquaturn::testing
