// Undo: the water after an undo is the same to the bit as in a play without the tap, step by
// step, with turns under way at the tap and at the undo, on a real level.
#include "game/undo.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/input_record.h"
#include "engine/pointer_events.h"
#include "engine/random.h"
#include "file_bytes.h"
#include "game/board_fixture.h"
#include "game/progress.h"
#include "game/water/particle_digest.h"

namespace aquaturn::testing {
namespace {

std::string ReadLevel(int n) {
  return aquaturn::test::Slurp(std::string(AQUATURN_SOURCE_DIR) + "/data/levels/" +
                               LayoutFileName(n));
}

// What a step leaves: the water's digest and every piece's turn, bit for bit.
struct StepState {
  std::uint64_t water = 0;
  std::vector<float> turns;
  std::vector<int> directions;
  bool operator==(const StepState&) const = default;
};

class UndoTest : public BoardTest {
 protected:
  // An action at the engine's fixed step `step` (counted by Gameplay), before that step runs.
  struct Action {
    long long step;
    std::function<void(UndoTest&)> act;
  };
  StepState State() {
    StepState s;
    s.water = ParticleDigest(board());
    for (int k = 0; k < board()._number_of_rotating_objects; ++k) {
      const Grid g = board()._rotating_object_grid_index[k];
      s.turns.push_back(PieceAt(g.x, g.y)->_data._rotating_direction);
      s.directions.push_back(PieceAt(g.x, g.y)->_data._direction);
    }
    return s;
  }
  // Plays `actions` to engine step `until`; the states by the board's own step counter, which
  // an undo takes back: `before` until the first undo, `after` from it on.
  void Play(const std::vector<Action>& actions, long long until, std::map<int, StepState>* before,
            std::map<int, StepState>* after) {
    std::size_t next = 0;
    bool undone = false;
    while (gameplay().fixed_steps() < until) {
      while (next < actions.size() && actions[next].step == gameplay().fixed_steps() + 1) {
        actions[next++].act(*this);
      }
      const long long seen = gameplay().fixed_steps();
      const int depth = static_cast<int>(UndoHistory::_undo->depth());
      game().Frame();
      if (gameplay().fixed_steps() == seen) continue;
      if (static_cast<int>(UndoHistory::_undo->depth()) < depth) undone = true;
      (undone ? *after : *before)[board()._frame] = State();
    }
  }
  static Action Down(long long step, int column, int row) {
    return {step, [column, row](UndoTest& t) {
              const engine::Vec2 c = t.board().GridCenterPosition({column, row, 0});
              t.TouchDown(3, c.x, c.y);
            }};
  }
  static Action Up(long long step) {
    return {step, [](UndoTest&) { engine::Input::TouchUp(3); }};
  }
  static Action UndoCall(long long step) {
    return {step, [](UndoTest&) { engine::InputRecords::Call("Undo"); }};
  }
};

TEST_F(UndoTest, TheWaterAfterAnUndoIsTheWaterOfThePlayWithoutTheTapStepByStep) {
  // Layout 96: three streams on a large board. Most of its solution tapped in, 12 steps apart
  // so that turns overlap; the extra tap comes while the one before still turns, the undos
  // while later taps still turn, with the water running.
  const std::string level = ReadLevel(96);
  LayoutReadResult layout = ParseLevelLayout(level, "level 96");
  ASSERT_TRUE(layout.layout) << layout.error;
  std::vector<Action> common;
  long long step = 40;
  for (const LayoutTap& tap : layout.layout->solution->taps) {
    if (tap.column == 1 && tap.row == 0) break;  // the rest stays for later
    for (int k = 0; k < tap.taps; ++k) {
      common.push_back(Down(step, tap.column, tap.row));
      common.push_back(Up(step + 2));
      step += 12;
    }
  }
  const long long extra = step - 6;  // the last tap above still turning
  std::vector<Action> without = common;
  std::vector<Action> with = common;
  for (Action a : {Down(extra, 2, 0), Up(extra + 2), Down(extra + 200, 3, 0), Up(extra + 202),
                   UndoCall(extra + 210), UndoCall(extra + 240)})
    with.push_back(a);
  std::sort(with.begin(), with.end(),
            [](const Action& x, const Action& y) { return x.step < y.step; });
  const long long end = extra + 700;

  StartGame({level}, 7);
  std::map<int, StepState> a, unused;
  Play(without, end, &a, &unused);
  const engine::Random::State random_a = engine::Random::GetState();
  const int taps_a = TapsOnBoard();

  StartGame({level}, 7);
  std::map<int, StepState> b_before, b_after;
  Play(with, end + 240, &b_before, &b_after);
  ASSERT_FALSE(b_after.empty()) << "no undo happened";
  EXPECT_EQ(UndoHistory::_undo->depth(), common.size() / 2) << "the solution's taps stay";
  // Up to the extra tap the plays are one; after the undos every step is the play without it.
  for (const auto& [frame, state] : b_before) {
    if (frame >= extra) break;
    ASSERT_EQ(state, a.at(frame)) << "step " << frame;
  }
  int compared = 0;
  for (const auto& [frame, state] : b_after) {
    if (frame < extra) continue;  // the first undo's own steps lead back to the second's
    ASSERT_TRUE(a.count(frame)) << "step " << frame;
    ASSERT_EQ(state.water, a.at(frame).water) << "the water parts at step " << frame;
    ASSERT_EQ(state, a.at(frame)) << "the pieces part at step " << frame;
    ++compared;
  }
  EXPECT_GT(compared, 300);
  EXPECT_GT(board()._water._number_of_enabled_balls, 100) << "water enough to tell";
  EXPECT_EQ(engine::Random::GetState(), random_a);
  EXPECT_EQ(TapsOnBoard(), taps_a);
}

// Undo goes back tap by tap to the level's start and no further, takes nothing during a win,
// and a retry starts its history again.
TEST_F(UndoTest, UndoGoesBackToTheStartAndNoFurtherAndARetryStartsAgain) {
  StartGame({kOneTapRow});
  Steps(5);
  const StepState start = State();
  Tap(-2.5f, 0);
  Steps(25);
  Tap(-2.5f, 0);
  Steps(25);
  ASSERT_EQ(TapsOnBoard(), 2);
  for (int expect : {1, 0}) {
    engine::InputRecords::Call("Undo");
    Steps(1);
    EXPECT_EQ(TapsOnBoard(), expect);
  }
  EXPECT_EQ(State().directions, start.directions);
  EXPECT_FALSE(gameplay().Undo()) << "nothing before the start";
  Tap(-2.5f, 0);
  Steps(25);
  engine::InputRecords::Call("ClickedRetry");
  Steps(1);
  EXPECT_EQ(UndoHistory::_undo->depth(), 0u);
  EXPECT_FALSE(gameplay().Undo());
  // Won: the win stays.
  Tap(0, 0);
  for (int k = 0; k < 600 && board()._completion._win_status != WinStatus::Win; ++k) Steps(1);
  ASSERT_EQ(board()._completion._win_status, WinStatus::Win);
  EXPECT_FALSE(gameplay().Undo());
}

// The button and the two-finger tap: each takes back one turn of the player's; the gesture's
// own fingers turn pieces as they land, and it takes those back too.
TEST_F(UndoTest, TheButtonAndTheTwoFingerTapTakeBackTheLastTurn) {
  StartGame({kTwoTapRow});
  game().Frame();
  Steps(5);
  const StepState start = State();
  Tap(-1.25f, 0);
  Steps(25);
  const StepState one = State();
  Tap(1.25f, 0);
  Steps(25);
  ASSERT_EQ(TapsOnBoard(), 2);
  // The button, through the touches on the screen.
  engine::Rect r = game()
                       .engine()
                       .scene()
                       .Find("Canvas/LowerUI/UndoButton")
                       ->GetComponent<engine::UiRect>()
                       ->rect;
  engine::Input::TouchDown(6, {r.x + r.width * 0.5f, r.y + r.height * 0.5f});
  Steps(3);
  engine::Input::TouchUp(6);
  Steps(3);
  EXPECT_EQ(TapsOnBoard(), 1);
  EXPECT_EQ(State().directions, one.directions);
  // Two fingers on two pieces, together, lifted soon: back to the start.
  TouchDown(1, -3.75f, 0);
  Steps(2);
  TouchDown(2, 3.75f, 0);
  Steps(3);
  TouchUp(1);
  TouchUp(2);
  Steps(4);
  EXPECT_EQ(TapsOnBoard(), 0);
  EXPECT_EQ(State().directions, start.directions);
  // Two fingers held too long are no gesture: the first finger's turn stays (the second,
  // landing while the first is down, turns nothing, as ever).
  TouchDown(1, -3.75f, 0);
  Steps(2);
  TouchDown(2, 3.75f, 0);
  Steps(40);
  TouchUp(1);
  TouchUp(2);
  Steps(4);
  EXPECT_EQ(TapsOnBoard(), 1);
}

}  // namespace
}  // namespace aquaturn::testing
