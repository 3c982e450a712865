// Touches and the settings panel: a finger around the panel's opening or closing turns nothing.
#include <algorithm>
#include <functional>

#include "game/board_fixture.h"

namespace aquaturn::testing {
namespace {

// Plays scripts of finger and settings panel steps against one straight piece and checks how many
// turns result. Each case starts the level afresh, clears the recorded sounds, runs its script and
// then compares the piece's turn target, the number of turn sounds and the spinning flag. The
// helpers are made public because the scripts are lambdas that reach them through a PanelTouchTest
// pointer, which protected access would refuse.
class PanelTouchTest : public BoardTest {
 public:
  // The cases below are scripts of these steps.
  using BoardTest::RunFor;
  using BoardTest::Steps;
  using BoardTest::Tap;
  using BoardTest::TouchDown;
  using BoardTest::TouchUp;

  // One straight at the centre and a bowl no water reaches (so the level stays open).
  void StartPiece() { StartGame({Layout({Piece(3, 0, 0, 0), Piece(1, 2.5f, 2.5f, 0)})}); }
  // The target is 0 after StartPiece, so within one case it reads as the number of turns made.
  int Turns() { return PieceAt(1, 1)->_data._rotating_direction_destination; }
  long TurnSounds() {
    const auto& played = game().audio().played();
    return std::count_if(played.begin(), played.end(),
                         [](const auto& p) { return p.clip == "rotate_pipe"; });
  }
  void Open(bool open) { gameplay().OpenSettings(open); }

 protected:
};

TEST_F(PanelTouchTest, NoTouchAroundTheOpenPanelTurnsAPieceOrWaitsForItToClose) {
  struct Case {
    const char* what;
    std::function<void(PanelTouchTest*)> play;
    int turns;
  };
  // What counts is where the finger goes down. A touch that lands before the panel opens gives its
  // one turn even if the panel follows a step later; one that lands on the open panel gives none,
  // even when still held after the closing.
  const Case cases[] = {
      {"finger down, panel opened a step later and held open 1.5 s",
       [](PanelTouchTest* t) {
         t->TouchDown(1, 0, 0);
         t->Steps(1);
         t->Open(true);
         t->RunFor(1.5);
         t->Open(false);
         t->Steps(30);
         t->TouchUp(1);
         t->Steps(30);
       },
       1},
      {"finger down on the open panel, still down when it closes",
       [](PanelTouchTest* t) {
         t->Open(true);
         t->Steps(2);
         t->TouchDown(1, 0, 0);
         t->Steps(5);
         t->Open(false);
         t->Steps(5);
         t->TouchUp(1);
         t->Steps(30);
       },
       0},
      {"a tap on the open panel",
       [](PanelTouchTest* t) {
         t->Open(true);
         t->Tap(0, 0);
         t->Open(false);
         t->Steps(30);
       },
       0},
      {"a tap after the panel closed",
       [](PanelTouchTest* t) {
         t->Open(true);
         t->Tap(0, 0);
         t->Open(false);
         t->Tap(0, 0);
         t->Steps(30);
       },
       1},
      {"a second finger while the first is held over the closing",
       [](PanelTouchTest* t) {
         t->Open(true);
         t->TouchDown(1, 0, 0);
         t->Steps(2);
         t->Open(false);
         t->Steps(2);
         // Finger 1 is still down from the time of the open panel and must not block finger 2,
         // whose tap gives the one turn.
         t->Tap(0, 0, 2);
         t->TouchUp(1);
         t->Steps(30);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartPiece();
    // Cleared after the start, so that TurnSounds counts this case alone.
    game().audio().Clear();
    c.play(this);
    EXPECT_EQ(Turns(), c.turns);
    EXPECT_EQ(TurnSounds(), c.turns);
    EXPECT_FALSE(PieceAt(1, 1)->_data._is_rotating) << "no turn left spinning";
  }
}

}  // namespace
}  // namespace aquaturn::testing
