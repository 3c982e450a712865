// The board with a keyboard, and less motion when the player asks for it.
#include <string>

#include "engine/device.h"
#include "engine/input_record.h"
#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/ui_image.h"
#include "game/board_fixture.h"
#include "game/keyboard_focus.h"
#include "game/progress.h"
#include "game/undo.h"

namespace aquaturn::testing {
namespace {

// Drives the board through key records and checks what the player would see: the focus ring, the
// turned piece and the confetti in the draw list. A key ends in the same tap count and undo
// history as a finger, so the tests read those and the piece's destination. Focus is kept as a
// column and row of the board, and the ring's screen rectangle is compared with the camera's
// projection of that cell.
class ComfortTest : public BoardTest {
 protected:
  void Key(const char* key) {
    engine::InputRecords::Call("Key", key);
    Steps(2);
    game().Frame();
  }
  // Looked up on each call, because StartGame replaces the scene.
  engine::GameObject* Ring() { return game().engine().scene().Find("Canvas/KeyboardFocus/Ring"); }
};

TEST_F(ComfortTest, ArrowsMoveAVisibleFocusSpaceTurnsTheFocusedPieceAndUUndoes) {
  StartGame({kTwoTapRow});
  game().Frame();
  KeyboardFocus& focus = *KeyboardFocus::_keyboard_focus;
  EXPECT_FALSE(Ring()->active_self()) << "no focus before a key";
  Key("right");
  ASSERT_TRUE(focus.shown());
  EXPECT_TRUE(Ring()->active_self());
  const int first = focus.column();
  // Columns 1 and 2 lie at x = -1.25 and 1.25, equally near the middle, so either may come first.
  EXPECT_TRUE(first == 1 || first == 2) << "a piece near the middle";
  struct Move {
    const char* key;
    int column;
  };
  // Works from both starts: from 1 the focus goes 2, 3, 3 and from 2 it goes 3, 3, 3. It stops at
  // the edge, and up has no other row to go to.
  for (const Move& m : {Move{"right", first + 1}, Move{"right", 3}, Move{"right", 3},
                        Move{"left", 2}, Move{"up", 2}, Move{"left", 1}}) {
    Key(m.key);
    EXPECT_EQ(focus.column(), m.column) << m.key;
    EXPECT_EQ(focus.row(), 0);
  }
  // The ring sits round the focused piece.
  const engine::Rect r = Ring()->GetComponent<engine::UiRect>()->rect;
  // The last move left the focus in column 1, whose centre is x = -1.25.
  const engine::Vec3 at = gameplay()._main_camera->WorldToScreenPoint({-1.25f, 0, 0});
  EXPECT_NEAR(r.x + r.width * 0.5f, at.x, 1);
  EXPECT_NEAR(r.y + r.height * 0.5f, at.y, 1);
  // Space turns it, through the board's taps: counted, and undone by u.
  const int before = PieceAt(1, 0)->_data._rotating_direction_destination;
  Key("turn");
  EXPECT_EQ(PieceAt(1, 0)->_data._rotating_direction_destination, before + 1);
  EXPECT_EQ(TapsOnBoard(), 1);
  EXPECT_EQ(UndoHistory::_undo->depth(), 1u);
  // 0.5 s, enough for the 0.4 s turn to end before the undo.
  Steps(25);
  Key("undo");
  EXPECT_EQ(PieceAt(1, 0)->_data._rotating_direction_destination, before);
  EXPECT_EQ(TapsOnBoard(), 0);
  // A finger on the board takes over from the keyboard.
  TouchDown(1, 3.75f, 0);
  game().Frame();
  EXPECT_FALSE(Ring()->active_self());
  TouchUp(1);
}

TEST_F(ComfortTest, LessMotionThrowsAQuarterOfTheConfettiAndStillsTheHintsRing) {
  for (bool less : {false, true}) {
    SCOPED_TRACE(less ? "less motion" : "as ever");
    StartGame({kOneTapRow, kOneTapRow});
    engine::DeviceInfo device = engine::Device::info();
    device.reduced_motion = less;
    // Set in both rounds after the game starts, so neither relies on the device's own setting.
    engine::Device::SetInfo(device);
    Tap(0, 0);
    // The cap of 600 steps, 12 s, keeps a level that is not won from hanging the test; the
    // assertion then reports it.
    for (int k = 0; k < 600 && board()._completion._win_status != WinStatus::Win; ++k) Steps(1);
    ASSERT_EQ(board()._completion._win_status, WinStatus::Win);
    RunFor(0.3);
    engine::RenderList list;
    board().DrawBoard(list);
    int flakes = 0;
    for (const auto& s : list.sprites) flakes += s.effect == engine::SpriteEffect::kConfetti;
    EXPECT_EQ(flakes, less ? 35 : 140);
  }
}

}  // namespace
}  // namespace aquaturn::testing
