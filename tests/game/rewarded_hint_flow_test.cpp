// The test ads and the hint as the player meets them: the placeholder over the game, its close
// control, the reward's ring on the piece to turn, all through touches on the real game.
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "file_bytes.h"
#include "framework/services_fixture.h"
#include "game/hint.h"
#include "game/levels/solver.h"
#include "sdk/local_services.h"

namespace aquaturn::testing {
namespace {

class RewardedHintFlowTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServiceSettings s = LocalAds();
    s.local.ads.show_seconds = 0;  // the ad stays until its close control is tapped
    StartServices(s, {}, {kTwoTapRow, kTwoTapRow});
    RewardedHint::Clear();
    RunUntil(4);  // started, and a rewarded ad loaded
  }
  void TearDown() override {
    RewardedHint::Clear();
    ServicesTest::TearDown();
  }

  engine::Vec2 ScreenOf(engine::Vec3 world) {
    engine::Vec3 s = gameplay()._main_camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
};

TEST_F(RewardedHintFlowTest, TheAdCoversTheGameUntilClosedAndItsRewardRingsThePieceTheSolverNames) {
  ASSERT_TRUE(AdMediation::isRewardedAdReady());
  ASSERT_TRUE(Shown("LowerUI/AdButton/AdIcon"));
  ASSERT_FALSE(Shown("AdPlaceholder/Screen"));
  const std::vector<int> start = Directions();
  // What the solver says for the layout as written, worked out apart from the board.
  LayoutReadResult layout = ParseLevelLayout(kTwoTapRow, "two taps");
  ASSERT_TRUE(layout.layout) << layout.error;
  const Hint expected = NextHint(*layout.layout, start);
  ASSERT_TRUE(expected.found) << expected.error;

  TapControl("LowerUI/AdButton");
  Frames(3);
  ASSERT_TRUE(sdk::AdPlaceholder::Current().visible);
  EXPECT_EQ(sdk::AdPlaceholder::Current().format, "REWARDED");
  ASSERT_TRUE(Shown("AdPlaceholder/Screen"));
  EXPECT_EQ(CanvasObject(game(), "AdPlaceholder/Screen/Card/Format")
                ->GetComponent<engine::TextElement>()
                ->text,
            "Rewarded");
  // Over the whole screen, the board and the other controls beneath it.
  const engine::Rect screen = RectOf(game(), "AdPlaceholder/Screen");
  EXPECT_EQ(screen.width, static_cast<float>(engine::Device::info().screen_width));
  EXPECT_EQ(screen.height, static_cast<float>(engine::Device::info().screen_height));

  // Taps on the pieces and on the controls under the ad reach neither; the ad waits.
  const engine::Vec2 hinted =
      ScreenOf(PieceAt(expected.column, expected.row)->_rotating_object->WorldPosition());
  TapScreen(hinted);
  EXPECT_FALSE(board()._pieces._clicking);
  TapControl("LowerUI/RetryButton");
  TapControl("UpperUI/SettingsButton");
  RunFor(5);
  EXPECT_EQ(Directions(), start);
  EXPECT_FALSE(Shown("Settings"));
  EXPECT_TRUE(sdk::AdPlaceholder::Current().visible) << "the test ad waits for its close button";
  EXPECT_FALSE(RewardedHint::Current().found);

  TapControl("AdPlaceholder/Screen/CloseButton");
  Frames(3);
  EXPECT_FALSE(sdk::AdPlaceholder::Current().visible);
  EXPECT_FALSE(Shown("AdPlaceholder/Screen"));
  const Hint& hint = RewardedHint::Current();
  ASSERT_TRUE(hint.found) << "the reward came with the close";
  EXPECT_EQ(hint.piece, expected.piece);
  EXPECT_EQ(hint.column, expected.column);
  EXPECT_EQ(hint.row, expected.row);
  EXPECT_EQ(hint.quarter_turns, expected.quarter_turns);

  // The ring sits round that piece and names its taps.
  ASSERT_TRUE(Shown("Hint/Ring"));
  const engine::Vec2 ring = Middle(RectOf(game(), "Hint/Ring"));
  EXPECT_NEAR(ring.x, hinted.x, 1);
  EXPECT_NEAR(ring.y, hinted.y, 1);
  EXPECT_GT(RectOf(game(), "Hint/Ring").width, 0);
  EXPECT_EQ(
      CanvasObject(game(), "Hint/Ring/Badge/Label")->GetComponent<engine::TextElement>()->text,
      std::to_string(expected.quarter_turns));
  // It pulses.
  const float width = RectOf(game(), "Hint/Ring").width;
  RunFor(0.45);
  EXPECT_NE(RectOf(game(), "Hint/Ring").width, width);

  // The game goes on: a tap on another piece turns it and keeps the hint; a tap on the hinted
  // piece turns it and ends the hint.
  const int other = expected.column == 1 ? 2 : 1;
  Tap(other == 1 ? -1.25f : 1.25f, 0);
  Frames(2);
  EXPECT_NE(Directions(), start);
  EXPECT_TRUE(RewardedHint::Current().found);
  EXPECT_TRUE(Shown("Hint/Ring"));
  TapScreen(hinted);
  EXPECT_FALSE(RewardedHint::Current().found);
  EXPECT_FALSE(Shown("Hint/Ring"));
  // The button has the next ad ready by itself.
  RunFor(3);
  EXPECT_TRUE(Shown("LowerUI/AdButton/AdIcon"));
}

// A game level whose hinted piece needs three quarter turns: the badge counts them down, tap
// by tap, and the ring goes with the last; a retry part way ends the hint too.
TEST_F(RewardedHintFlowTest, TheBadgeCountsTheTurnsDownAndTheRingGoesWithTheLast) {
  const std::string level30 =
      aquaturn::test::Slurp(std::string(AQUATURN_SOURCE_DIR) + "/data/levels/level030.json");
  ServiceSettings s = LocalAds();
  s.local.ads.show_seconds = 0;
  for (bool retry : {false, true}) {
    SCOPED_TRACE(retry ? "a retry after one turn" : "every turn");
    StartServices(s, {}, {level30});
    RewardedHint::Clear();
    RunUntil(4);
    TapControl("LowerUI/AdButton");
    Frames(3);
    TapControl("AdPlaceholder/Screen/CloseButton");
    Frames(3);
    const Hint hint = RewardedHint::Current();
    ASSERT_TRUE(hint.found);
    ASSERT_EQ(hint.quarter_turns, 3);
    const engine::Vec2 piece =
        ScreenOf(PieceAt(hint.column, hint.row)->_rotating_object->WorldPosition());
    auto badge = [&] {
      return CanvasObject(game(), "Hint/Ring/Badge/Label")
          ->GetComponent<engine::TextElement>()
          ->text;
    };
    EXPECT_EQ(badge(), "3");
    TapScreen(piece);
    RunFor(0.5);
    EXPECT_EQ(badge(), "2");
    if (retry) {
      TapControl("LowerUI/RetryButton");
      EXPECT_FALSE(RewardedHint::Current().found);
      EXPECT_FALSE(Shown("Hint/Ring"));
      continue;
    }
    TapScreen(piece);
    RunFor(0.5);
    EXPECT_EQ(badge(), "1");
    ASSERT_TRUE(Shown("Hint/Ring"));
    TapScreen(piece);
    RunFor(0.5);
    EXPECT_FALSE(RewardedHint::Current().found);
    EXPECT_FALSE(Shown("Hint/Ring"));
  }
}

TEST_F(RewardedHintFlowTest, AHintEndsWhenTheLevelChanges) {
  TapControl("LowerUI/AdButton");
  Frames(3);
  TapControl("AdPlaceholder/Screen/CloseButton");
  Frames(3);
  ASSERT_TRUE(Shown("Hint/Ring"));
  gameplay().GoToNextLevel();
  Frames(3);
  EXPECT_FALSE(RewardedHint::Current().found);
  EXPECT_FALSE(Shown("Hint/Ring"));
}

// A won level's interstitial waits on its card; a tap beside the close button does nothing,
// the close button lets the next level come.
TEST_F(RewardedHintFlowTest, AWonLevelsInterstitialWaitsForItsCloseButtonThenTheNextLevelComes) {
  ServiceSettings s = LocalAds();
  s.local.ads.show_seconds = 0;
  StartServices(s, {{"Level", 4}}, {kOneTapRow, kOneTapRow, kOneTapRow, kOneTapRow, kOneTapRow});
  RunUntil(6);
  board()._completion._last_time_interstitial_ad_shown =
      -100;  // the interstitial rule lets this win ask
  Tap(0, 0);
  const double end = engine::Time::time() + 20;
  while (!sdk::AdPlaceholder::Current().visible && engine::Time::time() < end) Frames(1);
  ASSERT_TRUE(sdk::AdPlaceholder::Current().visible) << "the win showed no interstitial";
  EXPECT_EQ(sdk::AdPlaceholder::Current().format, "INTER");
  TapScreen(Middle(RectOf(game(), "AdPlaceholder/Screen/Card")));
  TapControl("UpperUI/SettingsButton");
  RunFor(3);
  EXPECT_TRUE(sdk::AdPlaceholder::Current().visible);
  EXPECT_FALSE(Shown("Settings"));
  EXPECT_EQ(store().GetInt("Level"), 4) << "the next level waits behind the ad";

  TapControl("AdPlaceholder/Screen/CloseButton");
  RunFor(3);
  EXPECT_FALSE(sdk::AdPlaceholder::Current().visible);
  EXPECT_EQ(store().GetInt("Level"), 5);
  EXPECT_EQ(engine::Audio::masterVolume(), 1) << "the sound is back";
}

// Sets the rotations of `layout` to `directions`, as a board would hold them.
LevelLayout At(LevelLayout layout, const std::vector<int>& directions) {
  for (std::size_t i = 0; i < layout.pieces.size(); ++i)
    layout.pieces[i].rotation = static_cast<float>((4 - ((directions[i] % 4) + 4) % 4) % 4 * 90);
  return layout;
}

// The water's way the ghost shows, worked out apart from the hint: the cells the solver's
// nearest solution wets, and for each the sides of its wet pipes in that solution.
std::set<std::pair<int, int>> WetCells(const LevelLayout& layout, const SolveResult& solution) {
  std::set<std::pair<int, int>> cells;
  const auto at = PieceCells(layout);
  for (std::size_t i = 0; i < at.size(); ++i)
    if (solution.wet[i]) cells.insert({at[i][0], at[i][1]});
  return cells;
}

// With no ad service the hint is free and no placeholder ever shows; after wrong turns the
// ring and the ghost of the water's way are the solver's for the board as it then stands, and
// a wrong turn while a hint shows works it out again.
TEST_F(RewardedHintFlowTest, WithoutAnAdServiceTheHintIsFreeAndFollowsTheBoardAfterWrongTurns) {
  const std::string level30 =
      aquaturn::test::Slurp(std::string(AQUATURN_SOURCE_DIR) + "/data/levels/level030.json");
  StartServices(NoAds(), {}, {level30});
  RewardedHint::Clear();
  RunUntil(2);
  EXPECT_EQ(game().engine().scene().Find("Canvas/LowerUI/AdButton"), nullptr);
  LayoutReadResult layout = ParseLevelLayout(level30, "level 30");
  ASSERT_TRUE(layout.layout) << layout.error;
  const auto cells = PieceCells(*layout.layout);

  // The hint the solver gives for the board's directions now, checked against the shown one.
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    const std::vector<int> now = BoardDirections();
    const SolveResult solved = SolveLayout(At(*layout.layout, now));
    ASSERT_TRUE(solved.solvable());
    const Hint& hint = RewardedHint::Current();
    ASSERT_TRUE(hint.found);
    EXPECT_EQ(hint.directions, now);
    std::size_t first = 0;
    while (solved.taps[first] == 0) ++first;
    EXPECT_EQ(hint.piece, static_cast<int>(first));
    EXPECT_EQ(hint.quarter_turns, solved.taps[first]);
    std::set<std::pair<int, int>> legs;
    for (const HintSegment& leg : hint.path) {
      legs.insert({leg.column, leg.row});
      // Every leg leaves through a side its piece is open on in the solution.
      std::size_t i = 0;
      while (cells[i][0] != leg.column || cells[i][1] != leg.row) ++i;
      const int d = solved.directions[i];
      const int t = layout.layout->pieces[i].type;
      EXPECT_TRUE(OpenSides(t, d, SlotOfSide(t, d, leg.side)) & (1 << leg.side))
          << "leg at (" << leg.column << ", " << leg.row << ") side " << leg.side;
    }
    EXPECT_EQ(legs, WetCells(*layout.layout, solved)) << "the way covers the wet pipes only";
    // Shown on the screen: the ring round that piece, one leg drawn for each.
    EXPECT_TRUE(Shown("Hint/Ring"));
    int drawn = 0;
    for (const auto& leg : CanvasObject(game(), "Hint/Path")->children())
      drawn += leg->active_self() ? 1 : 0;
    EXPECT_EQ(drawn, static_cast<int>(hint.path.size()));
  };

  // Wrong turns first: a piece the solution leaves alone, and the first one it turns, once
  // more than it needs.
  const SolveResult start = SolveLayout(*layout.layout);
  std::size_t idle = 0, busy = 0;
  while (idle < start.taps.size() && start.taps[idle] != 0) ++idle;
  while (start.taps[busy] == 0) ++busy;
  auto tap_piece = [&](std::size_t i) {
    const engine::Vec2 s =
        ScreenOf(PieceAt(cells[i][0], cells[i][1])->_rotating_object->WorldPosition());
    TapScreen(s);
    RunFor(0.5);
  };
  if (idle < start.taps.size()) tap_piece(idle);
  for (int k = 0; k <= start.taps[busy]; ++k) tap_piece(busy);
  TapControl("LowerUI/HintButton");
  Frames(2);
  EXPECT_FALSE(sdk::AdPlaceholder::Current().visible);
  check("after wrong turns");
  // Another wrong turn while the hint shows: it is worked out again.
  const int hinted = RewardedHint::Current().piece;
  std::size_t other = 0;
  while (static_cast<int>(other) == hinted) ++other;
  tap_piece(other);
  Frames(2);
  check("after a wrong turn under the hint");
}

}  // namespace
}  // namespace aquaturn::testing
