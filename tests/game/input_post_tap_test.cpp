// Touches and the mouse posted to the engine, as every front end posts them: a click whose press
// and release land in one frame still turns the piece under it.
#include "engine/input.h"
#include "game/board_fixture.h"

namespace aquaturn::testing {
namespace {

using Kind = engine::InputEvent::Kind;
constexpr int kMouse = engine::Input::kMousePointer;

class InputPostTapTest : public BoardTest {
 protected:
  void SetUp() override {
    // A straight in the middle of a three-cell row; tapping it turns it a quarter.
    StartGame({kOneTapRow});
    Steps(5);
  }
  engine::Vec2 ScreenOf(float x, float y) {
    engine::Vec3 s = gameplay()._main_camera->WorldToScreenPoint({x, y, 0});
    return {s.x, s.y};
  }
  void Post(Kind kind, int finger, engine::Vec2 at = {}) {
    game().engine().Post({kind, finger, at, {}, {}});
  }
  long long FixedSteps() { return game().engine().fixed_steps(); }
  // Frames until one has run a fixed step (at 60 frames a second one in six runs none).
  void FrameWithAStep() {
    const long long steps = FixedSteps();
    while (FixedSteps() == steps) game().Frame();
  }
  bool Down(int finger) {
    for (const engine::Touch& t : engine::Input::allTouches()) {
      if (t.finger_id == finger) return true;
    }
    return false;
  }
};

TEST_F(InputPostTapTest, AClickWithinOneFrameStillTaps) {
  const int before = PieceAt(1, 0)->_data._direction;
  Post(Kind::kDown, kMouse, ScreenOf(0, 0));
  Post(Kind::kUp, kMouse);
  EXPECT_EQ(engine::Input::touchCount(), 1) << "the release waits for a fixed step";
  for (int i = 0; i < 60; ++i) game().Frame();
  EXPECT_EQ(engine::Input::touchCount(), 0);
  EXPECT_EQ(PieceAt(1, 0)->_data._direction, (before + 1) % 4);
}

TEST_F(InputPostTapTest, WithoutTheHoldAClickWithinOneFrameIsLost) {
  // What the hold is for: the game reads touches only in its fixed steps.
  const int before = PieceAt(1, 0)->_data._direction;
  engine::Input::TouchDown(0, ScreenOf(0, 0));
  engine::Input::TouchUp(0);
  RunFor(1);
  EXPECT_EQ(PieceAt(1, 0)->_data._direction, before);
}

TEST_F(InputPostTapTest, FingersAndLaterReleases) {
  // A release after a step has seen the finger goes out at once.
  Post(Kind::kDown, 0, ScreenOf(0, 0));
  FrameWithAStep();
  Post(Kind::kUp, 0);
  EXPECT_EQ(engine::Input::touchCount(), 0);
  // The mouse and a finger are separate touches; fingers never put down are ignored.
  Post(Kind::kDown, kMouse, ScreenOf(0, 0));
  Post(Kind::kDown, 1, ScreenOf(2.5f, 0));
  Post(Kind::kMove, 7, ScreenOf(1, 1));
  Post(Kind::kUp, 7);
  EXPECT_EQ(engine::Input::touchCount(), 2);
  Post(Kind::kMove, 1, ScreenOf(1, 0));
  EXPECT_FLOAT_EQ(engine::Input::GetTouch(1).position.x, ScreenOf(1, 0).x);
  // Pressed again before a held-back release went out: one touch, still down.
  Post(Kind::kUp, kMouse);
  Post(Kind::kDown, kMouse, ScreenOf(0, 0));
  FrameWithAStep();
  EXPECT_EQ(engine::Input::touchCount(), 2);
  EXPECT_TRUE(Down(kMouse));
  Post(Kind::kUp, kMouse);
  Post(Kind::kUp, 1);
  EXPECT_EQ(engine::Input::touchCount(), 0);
}

}  // namespace
}  // namespace aquaturn::testing
