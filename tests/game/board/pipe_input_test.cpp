// Taps become quarter turns: picking the piece, the eased turn, when connections switch,
// what blocks a tap, the front covers and the tutorial hints.
#include "engine/render_components.h"
#include "game/board_fixture.h"

namespace aquaturn::testing {
namespace {

// Feeds fingers or hand-set input state to a headless game, then reads a piece's rotation record,
// the board's connection table and the draw list to see what happened. Touches put down through
// the fixture travel the whole way from screen point to turning piece, while some tests call
// single board functions to fix exact distances, states or times. A tap changes a piece's
// destination at once and the shown direction follows over later steps, so each check depends on
// reading the right one. StartGame builds a new game, so piece pointers must be fetched after it.
class PipeInputTest : public BoardTest {
 protected:
  // Three pieces in a row 2.5 apart and a bowl no water reaches (so the level stays open).
  void StartRow() {
    // The grid is centred on the origin: x = -2.5, 0, 2.5 become columns 0, 1, 2. The straights at
    // y = 0 are in row 1, and the bowl at y = 2.5 is in row 2.
    StartGame({Layout({Piece(3, -2.5f, 0, 0), Piece(3, 0, 0, 0), Piece(3, 2.5f, 0, 0),
                       Piece(1, 2.5f, 2.5f, 0)})});
  }
  int Target(int x, int y) { return PieceAt(x, y)->_data._rotating_direction_destination; }
  // The angles (degrees, counter-clockwise) at which the next frame draws the turning part of
  // the piece in cell (x, y) and its front cover, from the piece's rotation record.
  std::pair<float, float> Drawn(int x, int y) {
    const RotatingPipe* p = PieceAt(x, y);
    const auto* body = p->_rotating_object->GetComponent<engine::MeshRenderer>();
    engine::RenderList list;
    board().DrawBoard(list);
    // An angle stays NaN when its mesh is not in the list, and NaN fails both EXPECT_NEAR and
    // EXPECT_LT, so a part that is not drawn cannot pass.
    float body_angle = NAN, cover_angle = NAN;
    const engine::Vec2 at = p->_rotating_object->WorldPosition().xy();
    for (const engine::MeshDraw& m : list.meshes) {
      // Position picks the piece and the mesh id then picks the part, since a mesh id alone need
      // not belong to one piece.
      if (engine::Distance(m.position, at) > 1e-4f) continue;
      if (m.mesh == body->mesh_id()) body_angle = m.rotation / kDegrees;
      if (m.mesh == p->_mesh_renderer1->mesh_id()) cover_angle = m.rotation / kDegrees;
    }
    return {body_angle, cover_angle};
  }
  static constexpr float kDegrees = 3.14159265358979f / 180.0f;
};

TEST_F(PipeInputTest, ATapTurnsTheNearestPieceWithinTwoUnits) {
  // The tap's world point is set directly so the distances are exact.
  struct Case {
    const char* what;
    float x, y;
    std::vector<int> targets;  // of the three straights after the tap
  };
  // The reach is strict: 1.99 turns the piece and 2.0 does not. At x = -1.25 the first two centres
  // are both 1.25 away, and (3.75, -1) is about 1.6 from the last straight.
  const Case cases[] = {
      {"on a centre", 0, 0, {0, 1, 0}},
      {"1.99 from a centre", 0, -1.99f, {0, 1, 0}},
      {"exactly 2 from the only centre in reach", 0, -2.0f, {0, 0, 0}},
      {"equidistant: the first registered wins", -1.25f, 0, {1, 0, 0}},
      {"off the board but within reach", 3.75f, -1.0f, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartRow();
    // Down now and up before makes this a fresh press; calling the rotation handler directly keeps
    // the point set here from being replaced by real touch input.
    board()._pieces._clicking = true;
    board()._pieces._prev_clicking = false;
    board()._pieces._click_position = {c.x, c.y};
    board().HandleObjectRotation();
    EXPECT_EQ((std::vector<int>{Target(0, 1), Target(1, 1), Target(2, 1)}), c.targets);
  }
}

TEST_F(PipeInputTest, ATouchOnTheScreenReachesThePieceUnderIt) {
  StartRow();
  // The world point is projected to the screen and back by the game, hence the small tolerance on
  // the click position below.
  Tap(2.5f, 0.3f);
  EXPECT_EQ((std::vector<int>{Target(0, 1), Target(1, 1), Target(2, 1)}),
            (std::vector<int>{0, 0, 1}));
  EXPECT_NEAR(board()._pieces._click_position.x, 2.5f, 1e-3);
  EXPECT_NEAR(board()._pieces._click_position.y, 0.3f, 1e-3);
}

TEST_F(PipeInputTest, ConnectionsSwitchInTheStepWhereTheTurnPassesTheHalfAndNotAgain) {
  StartRow();
  RotatingPipe* p = PieceAt(1, 1);
  TouchDown(1, 0, 0);
  float previous = p->_data._rotating_direction;
  int switches = 0;
  bool lifted = false;
  // 40 steps are 0.8 s, twice the 0.4 s a turn takes, so the loop also covers the piece at rest.
  for (int step = 0; step < 40; ++step) {
    Steps(1);
    if (!lifted) {
      TouchUp(1);
      lifted = true;
    }
    float now = p->_data._rotating_direction;
    bool straddles = previous < 0.5f && now >= 0.5f;
    bool open_horizontal = board()._grid_connected[1][1][0][0];
    bool open_vertical = board()._grid_connected[1][1][0][1];
    // Checked after every step, this ties the switch to the very step that reaches 0.5, neither
    // one early nor one late.
    EXPECT_EQ(open_vertical, now >= 0.5f) << "step " << step << " at " << now;
    EXPECT_NE(open_horizontal, open_vertical);
    switches += straddles;
    previous = now;
  }
  EXPECT_EQ(switches, 1);
  EXPECT_FALSE(p->_data._is_rotating);
  EXPECT_FLOAT_EQ(p->_data._rotating_direction, 1) << "at rest on the target";
  // Directions count clockwise while drawn angles count counter-clockwise, so direction 1 is -90
  // degrees.
  EXPECT_NEAR(Drawn(1, 1).first, -90, 1e-4) << "drawn a quarter turn clockwise";
  EXPECT_NEAR(Drawn(1, 1).second, -90, 1e-4) << "and its cover with it";
}

TEST_F(PipeInputTest, ASecondTapDuringATurnReAimsItFromWhereItIs) {
  StartRow();
  RotatingPipe* p = PieceAt(1, 1);
  Tap(0, 0);
  // Tap has already run three steps, 0.06 s, so this makes 0.1 s and leaves the piece mid-turn.
  RunFor(0.04);  // 0.1 s after the first tap, roughly
  float shown = p->_data._rotating_direction;
  float t0 = engine::Time::fixedTime();
  TouchDown(2, 0, 0);
  Steps(1);
  TouchUp(2);
  // The second tap adds to the old destination, 1 + 1, and not to the direction shown at that
  // moment.
  EXPECT_EQ(p->_data._rotating_direction_destination, 2);
  EXPECT_FLOAT_EQ(p->_data._rotating_direction, shown) << "the new curve starts where the piece is";
  Steps(1);
  EXPECT_GT(p->_data._rotating_direction, shown + 0.1f) << "again at 10 quarter turns a second";
  while (p->_data._is_rotating) Steps(1);
  // One step of 0.02 s goes on taking the tap, and the tolerance allows about one step either way:
  // 0.399 to 0.441 s.
  EXPECT_NEAR(engine::Time::fixedTime() - t0, 0.4f + 0.02f, 0.021f) << "ends 0.4 s after the tap";
  EXPECT_EQ(p->_data._direction, 2);
}

TEST_F(PipeInputTest, HoldingTapsOnceAndOnlyAFingerDownAfterALiftTapsAgain) {
  StartRow();
  TouchDown(1, 0, 0);
  Steps(30);
  EXPECT_EQ(Target(1, 1), 1) << "holding does not repeat";
  TouchDown(2, 2.5f, 0);
  Steps(2);
  // Finger 1 stays down for the whole test, so here the touch count rises from 1 to 2 without a
  // lift before it.
  EXPECT_EQ(Target(2, 1), 0) << "a second finger while one is held is no tap";
  TouchUp(2);
  // The board has to step while finger 2 is up, or it would not see the count fall and the next
  // touch would be no new tap.
  Steps(2);
  TouchDown(2, 2.5f, 0);
  Steps(2);
  EXPECT_EQ(Target(2, 1), 1) << "after a lift, a finger down again taps";
  EXPECT_EQ(Target(1, 1), 1);
}

TEST_F(PipeInputTest, RetryMidTurnRestoresTheStartRotationAndCovers) {
  StartRow();
  RotatingPipe* p = PieceAt(1, 1);
  Tap(0, 0);
  // A half-faded cover, so that the 1 expected after the retry can only come from the reset.
  p->_data._alpha1 = 0.3f;
  ASSERT_TRUE(p->_data._is_rotating);
  EXPECT_LT(Drawn(1, 1).first, -1) << "drawn on its way round";
  board().ClickedRetry();
  EXPECT_FALSE(p->_data._is_rotating);
  EXPECT_EQ(p->_data._direction, 0);
  EXPECT_EQ(p->_data._rotating_direction_destination, 0);
  EXPECT_FLOAT_EQ(p->_data._alpha1, 1);
  EXPECT_TRUE(board()._grid_connected[1][1][0][0]) << "connections follow the start rotation";
  // Retry resets the record at once, but the drawn angles are compared only after a step has run.
  Steps(1);
  EXPECT_NEAR(Drawn(1, 1).first, 0, 1e-4) << "the next frame draws it at its start";
  EXPECT_NEAR(Drawn(1, 1).second, 0, 1e-4);
}

TEST_F(PipeInputTest, TheSettingsPanelAndTheWinStatesIgnoreTaps) {
  StartRow();
  gameplay().OpenSettings(true);
  // Read after the panel opens, so that it is the frozen value the tap must leave alone.
  int last_touch_count = board()._pieces._last_touch_count;
  Tap(0, 0);
  EXPECT_EQ(Target(1, 1), 0);
  EXPECT_EQ(board()._pieces._last_touch_count, last_touch_count) << "touch state frozen while open";
  gameplay().OpenSettings(false);
  Tap(0, 0);
  EXPECT_EQ(Target(1, 1), 1);

  for (WinStatus status : {WinStatus::WaitForNoPipeRotating, WinStatus::Win}) {
    SCOPED_TRACE(WinStatusName(status));
    StartRow();
    TouchDown(1, 0, 0);
    // Set by hand after the finger goes down. The two handlers are then called directly, because a
    // whole step could run the win check and change the status again.
    board()._completion._win_status = status;  // as the previous step's win check left it
    board().HandleInput();
    board().HandleObjectRotation();
    TouchUp(1);
    EXPECT_EQ(Target(1, 1), 0);
  }
}

TEST_F(PipeInputTest, FrontCoversFollowTheWaterByPieceType) {
  StartGame({Layout({Piece(0, -2.5f, 0, 0, 1), Piece(6, 0, 0, 0), Piece(5, 2.5f, 0, 0),
                     Piece(3, -2.5f, 2.5f, 0), Piece(1, 2.5f, 2.5f, 0)})});
  RotatingPipe* source = PieceAt(0, 1);
  RotatingPipe* second_kind = PieceAt(1, 1);
  RotatingPipe* double_bend = PieceAt(2, 1);
  RotatingPipe* straight = PieceAt(0, 2);
  ASSERT_TRUE(source && second_kind && double_bend && straight);
  // Starting halfway, a change in either direction would show.
  double_bend->_data._alpha1 = 0.5f;
  straight->_data._alpha1 = 1;
  board()._grid_balls_count[1][1][0] = 3;
  board()._grid_balls_count[0][2][0] = 3;
  board()._bfs_visited[0][2][0] = true;
  // At 4 per second, 0.125 s takes 0.5 off the straight's cover: 1 becomes 0.5.
  board().UpdateRotatingObjectsAlpha(0.125f);
  EXPECT_FLOAT_EQ(source->_data._alpha1, 0) << "a source's cover is always clear";
  EXPECT_FLOAT_EQ(second_kind->_data._alpha1, 1) << "shown while it holds water";
  EXPECT_FLOAT_EQ(double_bend->_data._alpha1, 0.5f) << "never changes";
  EXPECT_FLOAT_EQ(straight->_data._alpha1, 0.5f) << "fades at 4 per second while water flows";
  EXPECT_FLOAT_EQ(straight->_mesh_renderer1->DrawnColor().a, 0.5f) << "applied to the renderer";
  board()._grid_balls_count[1][1][0] = 0;
  // The straight's ball count stays at 3, so clearing this flag alone must bring its cover back.
  board()._bfs_visited[0][2][0] = false;
  // 0.25 s is worth a full 1.0, so the straight goes from 0.5 to 1.5 and is held at 1.
  board().UpdateRotatingObjectsAlpha(0.25f);
  EXPECT_FLOAT_EQ(second_kind->_data._alpha1, 0);
  EXPECT_FLOAT_EQ(straight->_data._alpha1, 1) << "fades back in when no longer reached";
}

TEST_F(PipeInputTest, TutorialHandShowsTheFirstWrongStepAfterThreeIdleSeconds) {
  // Hand N lies on the Nth piece of the path, so the number of the hand shown tells which step the
  // game found wrong.
  std::string hints =
      ", \"tutorial\": 40, \"hints\": [{\"name\": \"Hand1\", \"x\": -1.25, \"y\": 2.5}, "
      "{\"name\": \"Hand2\", \"x\": 1.25, \"y\": 2.5}, {\"name\": \"Hand3\", \"x\": 1.25, \"y\": "
      "0}, "
      "{\"name\": \"Hand4\", \"x\": 1.25, \"y\": -2.5}, {\"name\": \"Hand5\", \"x\": -1.25, \"y\": "
      "-2.5}]";
  // The tutorial path: source (0,2), bend (1,2), straight (1,1), bend (1,0), bowl (0,0).
  StartGame({Layout({Piece(0, -1.25f, 2.5f, 180, 1), Piece(2, 1.25f, 2.5f, 0),
                     Piece(3, 1.25f, 0, 0), Piece(2, 1.25f, -2.5f, 0), Piece(1, -1.25f, -2.5f, 0)},
                    2.5f, hints)});
  engine::GameObject* level = Gameplay::_current_level_object;
  auto hand = [&](int i) { return level->Find("Tutorial/Hand" + std::to_string(i)); };
  RunFor(2.5);
  EXPECT_FALSE(hand(2)->active_self()) << "fewer than 3 s without a touch";
  // 3.5 s without a touch in all, just past the limit.
  RunFor(1.0);
  EXPECT_FALSE(hand(1)->active_self()) << "the source already points right";
  EXPECT_TRUE(hand(2)->active_self()) << "the first wrong step is the top bend";
  EXPECT_EQ(hand(2)->GetComponent<engine::Animator>()->fired("Click"), 1);
  RunFor(1.0);
  EXPECT_EQ(hand(2)->GetComponent<engine::Animator>()->fired("Click"), 1)
      << "left alone while shown";
  Tap(1.25f, 2.5f);  // a touch hides every hand at once
  EXPECT_FALSE(hand(2)->active_self());
  // With the tap above this makes three, 0 to 3. They come faster than a turn ends, which is fine
  // as each one adds to the destination.
  for (int k = 0; k < 2; ++k) Tap(1.25f, 2.5f);  // bend now at direction 3: solved
  // The taps restarted the idle time, so the next hand again needs more than 3 s.
  RunFor(3.5);
  EXPECT_FALSE(hand(2)->active_self());
  EXPECT_TRUE(hand(3)->active_self()) << "next: the straight";
}

}  // namespace
}  // namespace aquaturn::testing
