// What the board puts into each frame's render list: pieces, water, gauges, hints, confetti.
#include <cmath>

#include "engine/log.h"
#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/scene.h"
#include "game/board_fixture.h"

namespace aquaturn::testing {
namespace {

constexpr float kPi = 3.14159265f;

class BoardDrawTest : public BoardTest {
 protected:
  // A source of `kind` pouring through a straight into a bowl.
  void StartFlow(int kind = 1) {
    StartGame({Layout({Piece(0, -2.5f, 0, 180, kind), Piece(3, 0, 0, 0), Piece(1, 2.5f, 0, 0)})});
  }
  const engine::RenderList& List() { return game().engine().scene().render_list(); }
  const engine::MeshDraw* Body(engine::MeshId mesh) {
    for (const engine::MeshDraw& m : List().meshes) {
      if (m.mesh == mesh) return &m;
    }
    return nullptr;
  }
  std::vector<const engine::SpriteDraw*> Sprites(engine::SpriteEffect effect) {
    std::vector<const engine::SpriteDraw*> out;
    for (const engine::SpriteDraw& s : List().sprites) {
      if (s.effect == effect) out.push_back(&s);
    }
    return out;
  }
};

TEST_F(BoardDrawTest, EveryParticleInPlayIsDrawnFromThePoolWithItsKindAndRadius) {
  StartFlow(2);
  RunFor(2.0);
  EXPECT_TRUE(board().game_object()->children().empty()) << "no scene object per particle";
  std::size_t enabled = 0;
  for (int i = 0; i < board()._water._number_of_balls; ++i)
    enabled += board()._water._balls[static_cast<std::size_t>(i)]._enabled;
  ASSERT_GT(enabled, 8u);
  ASSERT_EQ(List().water.size(), enabled);
  std::size_t k = 0;
  for (int i = 0; i < board()._water._number_of_balls; ++i) {
    const Ball& b = board()._water._balls[static_cast<std::size_t>(i)];
    if (!b._enabled) continue;
    const engine::WaterDraw& w = List().water[k++];
    EXPECT_EQ(w.kind, 2);
    EXPECT_FLOAT_EQ(w.radius,
                    b._sprite_scale / RotatingPipes::BALL_SCALE * RotatingPipes::BALL_RADIUS);
  }
}

// Fixed steps of 0.02 s under 60 frames a second: one frame in six has no step. A moving
// particle must still move on screen in every frame, along the way the steps took it.
TEST_F(BoardDrawTest, MovingWaterMovesOnScreenInEveryFrame) {
  StartFlow();
  RunFor(1.5);
  int fastest = -1;
  float speed = 0;
  for (int i = 0; i < board()._water._number_of_balls; ++i) {
    const Ball& b = board()._water._balls[static_cast<std::size_t>(i)];
    if (b._enabled && b._velocity.Magnitude() > speed) fastest = i, speed = b._velocity.Magnitude();
  }
  ASSERT_GE(fastest, 0);
  ASSERT_GT(speed, 0.5f);
  auto shown = [&] {
    std::size_t k = 0;
    for (int i = 0; i < fastest; ++i)
      k += board()._water._balls[static_cast<std::size_t>(i)]._enabled;
    return List().water[k].position;
  };
  engine::Vec2 before = shown();
  int frames_without_step = 0;
  for (int frame = 0; frame < 12; ++frame) {
    const int steps = board()._frame;
    game().Frame();
    frames_without_step += board()._frame == steps;
    const Ball& b = board()._water._balls[static_cast<std::size_t>(fastest)];
    ASSERT_TRUE(b._enabled);
    const engine::Vec2 now = shown();
    EXPECT_GT(engine::Distance(now, before), 1e-4f)
        << "frame " << frame << " repeats the last picture";
    // On the segment of the last step.
    const float along =
        engine::Distance(b._prev_position, now) + engine::Distance(now, b._position);
    EXPECT_NEAR(along, engine::Distance(b._prev_position, b._position), 1e-4f) << "frame " << frame;
    before = now;
  }
  EXPECT_GE(frames_without_step, 1) << "the case the smoothing is for";
}

// The turn's curve starts fast, swings a little past the quarter turn and settles on it.
TEST_F(BoardDrawTest, ATurningPieceIsDrawnOnItsEasedQuarterTurnInEveryFrame) {
  StartGame({Layout({Piece(3, 0, 0, 0), Piece(1, 2.5f, 2.5f, 0)})});
  game().Frame();
  ASSERT_NE(Body(engine::MeshId::kPipe3), nullptr);
  EXPECT_NEAR(Body(engine::MeshId::kPipe3)->rotation, 0, 1e-6);
  TouchDown(1, 0, 0);
  float last = 0;
  std::vector<float> moves;
  for (int frame = 0; frame < 40; ++frame) {
    game().Frame();
    if (frame == 3) TouchUp(1);
    const float r = Body(engine::MeshId::kPipe3)->rotation;
    if (r != last) moves.push_back(r - last);
    last = r;
  }
  EXPECT_NEAR(last, -kPi / 2, 1e-5) << "a quarter turn clockwise";
  // 0.4 s of turning at 60 frames a second: a new angle in each of its 24 frames, with no
  // frame left standing where a step is missing, so none has to catch up with a double move
  // (at the fastest, one 0.02 s step turns the piece 0.3 rad).
  EXPECT_GE(moves.size(), 23u);
  ASSERT_FALSE(moves.empty());
  for (float m : moves) EXPECT_LT(std::fabs(m), 0.26f);
  EXPECT_LT(moves.front(), 0) << "clockwise";
}

TEST_F(BoardDrawTest, ASourceShowsItsKindAndABowlItsFillAgainstSeventyPercent) {
  StartFlow(3);
  game().Frame();
  auto sources = Sprites(engine::SpriteEffect::kSourceMark);
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0]->value, 3);
  EXPECT_LT(sources[0]->order, 0) << "under the water it pours";
  auto gauges = Sprites(engine::SpriteEffect::kBowlGauge);
  ASSERT_EQ(gauges.size(), 1u);
  EXPECT_FLOAT_EQ(gauges[0]->value, 0);
  EXPECT_FLOAT_EQ(gauges[0]->target, 0.7f);
  EXPECT_NEAR(gauges[0]->position.x, 2.5f, 1e-5);

  // Water in the bowl, the level not yet won: the gauge reads the bowl.
  for (int frame = 0; frame < 600 && board()._grid_balls_count[2][0][0] == 0; ++frame)
    game().Frame();
  const int in_bowl = board()._grid_balls_count[2][0][0];
  ASSERT_GT(in_bowl, 0);
  ASSERT_NE(board()._completion._win_status, WinStatus::Win);
  gauges = Sprites(engine::SpriteEffect::kBowlGauge);
  ASSERT_EQ(gauges.size(), 1u);
  EXPECT_FLOAT_EQ(gauges[0]->value,
                  std::min(1.0f, static_cast<float>(in_bowl) / board().PipeTypeBallCount(1)));
  // Won: full until the next level loads, whatever the settling water does.
  for (int frame = 0; frame < 600 && board()._completion._win_status != WinStatus::Win; ++frame)
    game().Frame();
  ASSERT_EQ(board()._completion._win_status, WinStatus::Win);
  game().Frame();
  gauges = Sprites(engine::SpriteEffect::kBowlGauge);
  ASSERT_EQ(gauges.size(), 1u);
  EXPECT_FLOAT_EQ(gauges[0]->value, 1);
}

TEST_F(BoardDrawTest, AMeshNameTheTableLacksIsReportedOnceAndLeftOut) {
  StartFlow();
  engine::LogRecorder log;
  PieceAt(1, 0)->_rotating_object->GetComponent<engine::MeshRenderer>()->mesh = "pipe3x";
  for (int frame = 0; frame < 5; ++frame) game().Frame();
  EXPECT_EQ(log.Count("Unknown mesh name \"pipe3x\": drawn as nothing"), 1);
  for (const engine::MeshDraw& m : List().meshes) EXPECT_NE(m.mesh, engine::MeshId::kNone);
  EXPECT_NE(Body(engine::MeshId::kPipe0), nullptr) << "the rest is still drawn";
}

// The game scales the confetti with the camera distance; the drawn burst follows that scale.
TEST_F(BoardDrawTest, TheConfettiBurstGrowsWithTheEffectsScale) {
  StartFlow();
  engine::GameObject* confetti = board()._view._confetti_object;
  auto burst = [&](float k) {
    confetti->transform().scale = {k, k, 1};
    confetti->GetComponent<engine::ParticleEffect>()->Play();
    RunFor(0.5);
    return Sprites(engine::SpriteEffect::kConfetti);
  };
  auto small = burst(1.0f);
  std::vector<engine::SpriteDraw> one;
  for (auto* s : small) one.push_back(*s);
  auto large = burst(1.2f);
  ASSERT_GT(one.size(), 20u);
  ASSERT_EQ(large.size(), one.size());
  const engine::Vec2 origin = confetti->WorldPosition().xy();
  for (std::size_t i = 0; i < one.size(); ++i) {
    EXPECT_NEAR(large[i]->size, one[i].size * 1.2f, 1e-5);
    const engine::Vec2 a = one[i].position - origin, b = large[i]->position - origin;
    EXPECT_NEAR(b.x, a.x * 1.2f, 1e-3);
    EXPECT_NEAR(b.y, a.y * 1.2f, 1e-3);
  }
  RunFor(3.0);
  EXPECT_TRUE(Sprites(engine::SpriteEffect::kConfetti).empty()) << "the burst ends";
}

// The tutorial's hint is a hand on the interface now: its fingertip on the hint's place, pressing
// over and over while shown, with "Tap to turn"; the board draws no fingertip disc of its own.
TEST_F(BoardDrawTest, ATutorialHandPressesOverAndOverWhileShown) {
  std::string hints = ", \"tutorial\": 40, \"hints\": [{\"name\": \"Hand1\", \"x\": 0, \"y\": 0}]";
  StartGame(
      {Layout({Piece(0, -2.5f, 0, 90, 1), Piece(3, 0, 0, 90), Piece(1, 2.5f, 0, 0)}, 2.5f, hints)});
  engine::GameObject* hint = Gameplay::_current_level_object->Find("Tutorial/Hand1");
  engine::GameObject* view = game().engine().scene().Find("Canvas/TutorialHand/Hand");
  engine::GameObject* label = game().engine().scene().Find("Canvas/TutorialHand/Label");
  ASSERT_NE(view, nullptr);
  RunFor(2.0);
  EXPECT_FALSE(view->active_self()) << "hidden for the first 3 s";
  RunFor(1.5);
  ASSERT_TRUE(hint->active_self());
  ASSERT_TRUE(view->active_self());
  ASSERT_TRUE(label->active_self());
  EXPECT_EQ(label->Find("Text")->GetComponent<engine::TextElement>()->text, "Tap to turn");
  // The piece is on the board's top row, under the top bar: the label keeps clear of the bars.
  const engine::Rect said = label->GetComponent<engine::UiRect>()->rect;
  for (const char* bar : {"Canvas/UpperUI/Taps", "Canvas/UpperUI/Level", "Canvas/UpperUI/MapButton",
                          "Canvas/LowerUI/RetryButton", "Canvas/LowerUI/HintButton"}) {
    const engine::Rect r = game().engine().scene().Find(bar)->GetComponent<engine::UiRect>()->rect;
    EXPECT_FALSE(said.x < r.x + r.width && r.x < said.x + said.width && said.y < r.y + r.height &&
                 r.y < said.y + said.height)
        << "the label lies over " << bar;
  }
  // The fingertip (at (-0.25, 0.95) of the icon's half size from its centre) is on the piece.
  const engine::Vec3 piece = gameplay()._main_camera->WorldToScreenPoint({0, 0, 0});
  float smallest = 1e9f, largest = 0, nearest = 1e9f;
  for (int frame = 0; frame < 80; ++frame) {
    game().Frame();
    EXPECT_TRUE(Sprites(engine::SpriteEffect::kPress).empty()) << "no fingertip disc";
    const engine::Rect r = view->GetComponent<engine::UiRect>()->rect;
    const float half = r.width * 0.5f;
    const float tip_x = r.x + half - 0.25f * half, tip_y = r.y + half + 0.95f * half;
    nearest = std::min(nearest, std::hypot(tip_x - piece.x, tip_y - piece.y));
    smallest = std::min(smallest, r.width);
    largest = std::max(largest, r.width);
  }
  EXPECT_LT(nearest, 1.0f) << "the finger comes down on the piece";
  EXPECT_LT(smallest, largest * 0.95f) << "it presses and lifts";
  Tap(0, 0);  // a touch hides the hints
  game().Frame();
  EXPECT_FALSE(view->active_self());
  EXPECT_FALSE(label->active_self());
}

}  // namespace
}  // namespace aquaturn::testing
