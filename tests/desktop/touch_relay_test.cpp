// The desktop's mouse and finger relay: a click whose press and release land in one frame
// still turns the piece under it.
#include "platform/desktop/touch_relay.h"

#include "engine/input.h"
#include "game/board_fixture.h"

namespace aquaturn::testing {
namespace {

class TouchRelayTest : public BoardTest {
 protected:
  void SetUp() override {
    // A straight in the middle of a three-cell row; tapping it turns it a quarter.
    StartGame({Layout({Piece(0, -2.5f, 0, 180, 1), Piece(3, 0, 0, 90), Piece(1, 2.5f, 0, 0)})});
    Steps(5);
  }
  engine::Vec2 ScreenOf(float x, float y) {
    engine::Vec3 s = gameplay()._main_camera->WorldToScreenPoint({x, y, 0});
    return {s.x, s.y};
  }
  long long FixedSteps() { return game().engine().fixed_steps(); }
  // One frame as the desktop runs it: the frame, then the relay's held-back releases.
  void Frame(desktop::TouchRelay& relay) {
    game().Frame();
    relay.AfterFrame(FixedSteps());
  }
  // Frames until one has run a fixed step (at 60 frames a second one in six runs none).
  void FrameWithAStep(desktop::TouchRelay& relay) {
    const long long steps = FixedSteps();
    while (FixedSteps() == steps) Frame(relay);
  }
};

TEST_F(TouchRelayTest, AClickWithinOneFrameStillTaps) {
  desktop::TouchRelay relay;
  const int before = PieceAt(1, 0)->_data._direction;
  relay.Down(desktop::TouchRelay::kMouseFinger, ScreenOf(0, 0), FixedSteps());
  relay.Up(desktop::TouchRelay::kMouseFinger, FixedSteps());
  EXPECT_EQ(engine::Input::touchCount(), 1) << "the release waits for a fixed step";
  for (int i = 0; i < 60; ++i) Frame(relay);
  EXPECT_EQ(engine::Input::touchCount(), 0);
  EXPECT_EQ(PieceAt(1, 0)->_data._direction, (before + 1) % 4);
}

TEST_F(TouchRelayTest, WithoutTheRelayAClickWithinOneFrameIsLost) {
  // What the relay is for: the game reads touches only in its fixed steps.
  const int before = PieceAt(1, 0)->_data._direction;
  engine::Input::TouchDown(0, ScreenOf(0, 0));
  engine::Input::TouchUp(0);
  RunFor(1);
  EXPECT_EQ(PieceAt(1, 0)->_data._direction, before);
}

TEST_F(TouchRelayTest, FingersAndLaterReleases) {
  desktop::TouchRelay relay;
  // A release after a step has seen the finger goes out at once.
  relay.Down(0, ScreenOf(0, 0), FixedSteps());
  FrameWithAStep(relay);
  relay.Up(0, FixedSteps());
  EXPECT_EQ(engine::Input::touchCount(), 0);
  // The mouse and a finger are separate touches; unknown fingers are ignored.
  relay.Down(0, ScreenOf(0, 0), FixedSteps());
  relay.Down(1, ScreenOf(2.5f, 0), FixedSteps());
  relay.Move(7, ScreenOf(1, 1));
  relay.Up(7, FixedSteps());
  EXPECT_EQ(engine::Input::touchCount(), 2);
  relay.Move(1, ScreenOf(1, 0));
  EXPECT_FLOAT_EQ(engine::Input::GetTouch(1).position.x, ScreenOf(1, 0).x);
  // Pressed again before a held-back release went out: one touch, still down.
  relay.Up(0, FixedSteps());
  relay.Down(0, ScreenOf(0, 0), FixedSteps());
  FrameWithAStep(relay);
  EXPECT_EQ(engine::Input::touchCount(), 2);
  EXPECT_TRUE(relay.down(0));
  relay.Up(0, FixedSteps());
  relay.Up(1, FixedSteps());
  EXPECT_EQ(engine::Input::touchCount(), 0);
}

}  // namespace
}  // namespace aquaturn::testing
