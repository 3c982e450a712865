// Progress: stars against the fewest taps, the best and the furthest level kept in their own
// keys, the win card within the win routine, and the level map, all on the real game.
#include "game/progress.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/time.h"
#include "engine/ui_image.h"
#include "framework/button_script.h"
#include "framework/services_fixture.h"
#include "game/interface_scene.h"
#include "game/level_map.h"
#include "game/win_card.h"
#include "shipped_data.h"

namespace aquaturn::testing {
namespace {

TEST(StarsTest, ThreeAtParTwoUpToHalfAsManyAgainAtLeastTwoMoreOneForAnyOtherWin) {
  struct Case {
    int taps, par, stars;
  };
  const Case cases[] = {
      {5, 5, 3}, {4, 5, 3}, {0, 0, 3}, {6, 5, 2}, {8, 5, 2},   {9, 5, 1},   {1, 1, 3},
      {3, 1, 2}, {4, 1, 1}, {6, 4, 2}, {7, 4, 1}, {15, 10, 2}, {16, 10, 1}, {-1, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StarsFor(c.taps, c.par), c.stars) << c.taps << " taps at par " << c.par;
  }
}

// Each fact in its own key: a broken or missing entry is read as absent and costs nothing
// else; a win writes good values over broken ones.
TEST(ProgressStoreTest, ABrokenEntryCostsOnlyItselfAndAWinRepairsIt) {
  struct Case {
    const char* what;
    engine::SettingsStore::Value level, reached, best3, best4;
    int want_reached, want_best3, want_best4;
  };
  const Case cases[] = {
      {"all good", 7, 9, 4, 6, 9, 4, 6},
      {"reached a text", 7, std::string("nine"), 4, 6, 7, 4, 6},
      {"reached a float", 7, 9.5f, 4, 6, 7, 4, 6},
      {"reached below 1", 7, -3, 4, 6, 7, 4, 6},
      {"a best a text", 7, 9, std::string("x"), 6, 9, -1, 6},
      {"a best negative", 7, 9, -2, 6, 9, -1, 6},
      {"level broken too", std::string("?"), std::string("?"), 4, 6, 1, 4, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::MemorySettingsStore store;
    auto put = [&](const std::string& key, const engine::SettingsStore::Value& v) {
      if (const int* i = std::get_if<int>(&v)) store.SetInt(key, *i);
      if (const float* f = std::get_if<float>(&v)) store.SetFloat(key, *f);
      if (const std::string* s = std::get_if<std::string>(&v)) store.SetString(key, *s);
    };
    put("Level", c.level);
    put(kLevelReachedKey, c.reached);
    put(BestTapsKey(3), c.best3);
    put(BestTapsKey(4), c.best4);
    EXPECT_EQ(Progress::Reached(store), c.want_reached);
    EXPECT_EQ(Progress::BestTaps(store, 3), c.want_best3);
    EXPECT_EQ(Progress::BestTaps(store, 4), c.want_best4);
    EXPECT_EQ(Progress::BestTaps(store, 5), -1) << "never won";
    // A win of level 3 in 5 taps: a best only over a missing one or a larger one.
    EXPECT_EQ(Progress::RecordWin(store, 3, 5), c.want_best3 < 0 || c.want_best3 > 5);
    EXPECT_EQ(Progress::BestTaps(store, 3), c.want_best3 < 0 ? 5 : std::min(c.want_best3, 5));
    EXPECT_EQ(Progress::BestTaps(store, 4), c.want_best4) << "the other level is untouched";
    EXPECT_GE(Progress::Reached(store), std::max(c.want_reached, 4));
    EXPECT_EQ(store.GetInt(kLevelReachedKey, 0), std::max(c.want_reached == 9 ? 9 : 0, 4))
        << "a broken furthest level is replaced by a good one";
  }
}

// A source, a straight turned across and a bowl: one tap wins it; its par is one.
const std::string kOneTap =
    Layout({Piece(0, -2.5f, 0, 180, 1), Piece(3, 0, 0, 90), Piece(1, 2.5f, 0, 0)}, 2.5f,
           ", \"solution\": {\"taps_needed\": 1, \"solutions\": 1, \"taps\": [[1, 0, 1]]}");

class ProgressGameTest : public ServicesTest {
 protected:
  std::string TextOf(const std::string& path) {
    engine::GameObject* o = CanvasObject(game(), path);
    return o ? o->GetComponent<engine::TextElement>()->text : "";
  }
  // Taps the straight `times` times, each turn run out.
  void TurnStraight(int times) {
    for (int k = 0; k < times; ++k) {
      Tap(0, 0);
      RunFor(0.45);
    }
  }
  double WaitForWin() {
    for (int frame = 0; frame < 2000 && board()._completion._win_status != WinStatus::Win; ++frame)
      Frames(1);
    EXPECT_EQ(board()._completion._win_status, WinStatus::Win);
    return engine::Time::time();
  }
};

TEST_F(ProgressGameTest, TheTapCounterCountsTurnsAndARetryStartsItAgain) {
  StartServices(NoAds(), {}, {kOneTap, kOneTap});
  Frames(2);
  EXPECT_EQ(TextOf("UpperUI/Taps"), "Taps 0 \xC2\xB7 fewest 1");
  Tap(-2.5f, 0);  // the source turns too, and counts
  RunFor(0.45);
  Tap(-2.5f, 0);
  Frames(2);
  EXPECT_EQ(TextOf("UpperUI/Taps"), "Taps 2 \xC2\xB7 fewest 1");
  TapControl("LowerUI/RetryButton");
  Frames(1);
  EXPECT_EQ(TextOf("UpperUI/Taps"), "Taps 0 \xC2\xB7 fewest 1");
}

// The card comes inside the win routine, says the stars and the taps, keeps the best; without
// a tap the next level comes when the routine brings it; with one, at once.
TEST_F(ProgressGameTest, TheWinCardShowsWithinTheRoutineAndItsTapBringsTheNextLevelAtOnce) {
  for (int extra : {0, 2, 4}) {
    SCOPED_TRACE(std::to_string(1 + extra) + " taps");
    StartServices(NoAds(), {}, {kOneTap, kOneTap, kOneTap});
    RunUntil(1);
    TurnStraight(1 + extra);  // 1, 3 or 5 taps: the straight is across again after 2 and 4
    WaitForWin();
    Frames(1);
    ASSERT_TRUE(Shown("Win/Card"));
    EXPECT_EQ(store().GetInt("Level", 1), 1) << "the card shows before the next level";
    EXPECT_EQ(TextOf("Win/Card/Title"), "COMPLETED!");
    const int want_stars = StarsFor(1 + extra, 1);
    for (int s = 0; s < 3; ++s) {
      const auto* star = CanvasObject(game(), "Win/Card/Star" + std::to_string(s + 1))
                             ->GetComponent<engine::UiImage>();
      EXPECT_EQ(star->icon_color.b < 0.5f, s < want_stars) << "star " << s + 1;
    }
    EXPECT_EQ(TextOf("Win/Card/Taps"), "Taps " + std::to_string(1 + extra) + " \xC2\xB7 fewest 1");
    EXPECT_EQ(store().GetInt(BestTapsKey(1)), 1 + extra);
    EXPECT_EQ(Progress::Reached(store()), 2);
    // Seen while the water settles, then gone with the level; risen into place under the
    // board, whose full bowl stays in sight.
    RunFor(0.3);
    EXPECT_TRUE(Shown("Win/Card"));
    const engine::Rect card = RectOf(game(), "Win/Card");
    const engine::Vec3 board_low =
        gameplay()._main_camera->WorldToScreenPoint({0, -board()._grid_square_size * 0.6f, 0});
    EXPECT_LT(card.y + card.height, board_low.y) << "the card lies over the board";
    EXPECT_GE(card.y, engine::Device::info().safe_area.y);
    EXPECT_EQ(store().GetInt("Level", 1), 1);
    TapControl("Win/Card");
    EXPECT_EQ(store().GetInt("Level", 1), 2) << "the tap brought the next level";
    Frames(1);
    EXPECT_FALSE(Shown("Win/Card"));
  }
  // Untouched, the routine keeps its own timing: the next level after the water settles.
  StartServices(NoAds(), {}, {kOneTap, kOneTap});
  RunUntil(1);
  TurnStraight(1);
  const double won = WaitForWin();
  while (store().GetInt("Level", 1) == 1 && engine::Time::time() < won + 20) Frames(1);
  EXPECT_EQ(store().GetInt("Level", 1), 2);
  EXPECT_GT(engine::Time::time() - won, 0.5) << "the routine's last wait";
}

// The earned stars land one by one once the card is up, each after the one before; the stars
// not earned stand grey at full size from the start; with less motion every star stands at once.
TEST_F(ProgressGameTest, TheEarnedStarsLandOneByOneUnlessMotionIsReduced) {
  struct Case {
    int taps;
    bool less_motion;
  };
  for (const Case c : {Case{1, false}, Case{5, false}, Case{1, true}}) {
    SCOPED_TRACE(std::to_string(c.taps) + (c.less_motion ? " taps, less motion" : " taps"));
    StartServices(NoAds(), {}, {kOneTap, kOneTap});
    engine::DeviceInfo device = engine::Device::info();
    device.reduced_motion = c.less_motion;
    engine::Device::SetInfo(device);
    RunUntil(1);
    TurnStraight(c.taps);
    WaitForWin();
    const int earned = StarsFor(c.taps, 1);
    const float u = InterfaceLayout::UnitFor(device);
    // The frame from which each star stands at its size (the middle one a little larger).
    int standing[3] = {-1, -1, -1};
    for (int frame = 0; frame < 120 && standing[earned - 1] < 0; ++frame) {
      Frames(1);
      ASSERT_TRUE(Shown("Win/Card"));
      for (int s = 0; s < 3; ++s) {
        const float size = 34 * u * (s == 1 ? 1.15f : 1.0f);
        const float width = RectOf(game(), "Win/Card/Star" + std::to_string(s + 1)).width;
        if (standing[s] < 0 && std::abs(width - size) < 0.5f) standing[s] = frame;
      }
    }
    for (int s = 0; s < 3; ++s) {
      if (s >= earned || c.less_motion) {
        EXPECT_EQ(standing[s], 0) << "star " << s + 1 << " stands from the start";
      } else {
        EXPECT_GT(standing[s], s == 0 ? 0 : standing[s - 1]) << "star " << s + 1 << " lands after";
      }
    }
  }
}

// The map lists what is reached, plays any of it again, shows stars against the best, and
// all of it comes back after a restart on the same store, broken entries costing only
// themselves.
TEST_F(ProgressGameTest, TheMapPlaysAnyReachedLevelAgainAndItsStarsSurviveARestart) {
  const std::vector<std::string> layouts(25, kOneTap);
  StartServices(NoAds(),
                {{"Level", 3},
                 {kLevelReachedKey, 22},
                 {BestTapsKey(1), 1},
                 {BestTapsKey(2), 3},
                 {BestTapsKey(4), std::string("corrupt")}},
                layouts);
  Frames(2);
  ASSERT_FALSE(Shown("Map/Panel"));
  TapControl("UpperUI/MapButton");
  ASSERT_TRUE(Shown("Map/Panel"));
  EXPECT_EQ(TextOf("Map/Panel/Card/Cell0/Number"), "1");
  auto stars = [&](int cell) {
    int gold = 0;
    for (int s = 1; s <= 3; ++s) {
      engine::GameObject* star = CanvasObject(
          game(), "Map/Panel/Card/Cell" + std::to_string(cell) + "/Star" + std::to_string(s));
      if (star->ActiveInHierarchy() && star->GetComponent<engine::UiImage>()->icon_color.b < 0.5f)
        ++gold;
    }
    return gold;
  };
  EXPECT_EQ(stars(0), 3);
  EXPECT_EQ(stars(1), 2);
  EXPECT_EQ(stars(2), 0) << "level 3 not won yet";
  EXPECT_EQ(stars(3), 0) << "a broken best shows no stars";
  EXPECT_FALSE(CanvasObject(game(), "Map/Panel/Card/Cell3/Star1")->ActiveInHierarchy());
  // The page goes on to the furthest level, and no further.
  EXPECT_TRUE(Shown("Map/Panel/Card/Next"));
  EXPECT_FALSE(Shown("Map/Panel/Card/Previous"));
  TapControl("Map/Panel/Card/Next");
  EXPECT_EQ(TextOf("Map/Panel/Card/Cell0/Number"), "21");
  EXPECT_FALSE(Shown("Map/Panel/Card/Next"));
  // Level 23 is not reached: its tap plays nothing.
  TapControl("Map/Panel/Card/Cell2");
  EXPECT_EQ(store().GetInt("Level", 1), 3);
  EXPECT_TRUE(Shown("Map/Panel"));
  // A tap on the board under the map turns nothing.
  const int turned = PieceAt(1, 0)->_data._rotating_direction_destination;
  Tap(0, 0);
  EXPECT_EQ(PieceAt(1, 0)->_data._rotating_direction_destination, turned);
  TapControl("Map/Panel/Card/Previous");
  TapControl("Map/Panel/Card/Cell1");
  EXPECT_FALSE(Shown("Map/Panel"));
  EXPECT_EQ(store().GetInt("Level", 1), 2) << "the level being played";
  EXPECT_EQ(gameplay()._level_number, 2);
  EXPECT_EQ(TextOf("UpperUI/Level/Text"), "Level 2");
  // A win of it in one tap: a new best, the furthest level stays.
  TurnStraight(1);
  WaitForWin();
  Frames(1);
  EXPECT_EQ(store().GetInt(BestTapsKey(2)), 1);
  EXPECT_EQ(Progress::Reached(store()), 22);

  // A restart on the same store: the same map.
  const auto kept = store().values();
  StartServices(NoAds(), kept, layouts);
  Frames(2);
  TapControl("UpperUI/MapButton");
  EXPECT_EQ(stars(1), 3);
  EXPECT_EQ(stars(0), 3);
  EXPECT_EQ(store().GetString(BestTapsKey(4)), "corrupt") << "kept until a win replaces it";
  TapControl("Map/Panel/Card/Next");
  EXPECT_EQ(TextOf("Map/Panel/Card/Cell1/Number"), "22");
  EXPECT_TRUE(
      CanvasObject(game(), "Map/Panel/Card/Cell1")->GetComponent<ButtonScript>()->_interactable);
  EXPECT_FALSE(
      CanvasObject(game(), "Map/Panel/Card/Cell2")->GetComponent<ButtonScript>()->_interactable);
  TapControl("Map/Panel/Card/CloseButton");
  EXPECT_FALSE(Shown("Map/Panel"));
}

}  // namespace
}  // namespace aquaturn::testing

namespace aquaturn::testing {
namespace {

// On the game's own layouts: the stars against each layout's recorded fewest taps.
TEST(ProgressRealLayoutsTest, TheMapsStarsReadTheLayoutsFewestTaps) {
  GameDataResult loaded = aquaturn::test::LoadShippedData();
  ASSERT_TRUE(loaded.data) << loaded.error;
  auto game = HeadlessGame::Create(*loaded.data, HeadlessGame::Options{});
  game->settings().SetInt("Level", 2);
  game->settings().SetInt(kLevelReachedKey, 4);
  game->settings().SetInt(BestTapsKey(1), 5);
  game->settings().SetInt(BestTapsKey(3), 9);
  game->Start();
  game->Frame();
  ASSERT_EQ(LevelPars::ParOf(1), 5);
  ASSERT_EQ(LevelPars::ParOf(3), 7);
  OpenLevelMap(true);
  game->Frame();
  auto gold = [&](int cell) {
    int n = 0;
    for (int s = 1; s <= 3; ++s) {
      engine::GameObject* star = game->engine().scene().Find(
          "Canvas/Map/Panel/Card/Cell" + std::to_string(cell) + "/Star" + std::to_string(s));
      if (star->ActiveInHierarchy() && star->GetComponent<engine::UiImage>()->icon_color.b < 0.5f)
        ++n;
    }
    return n;
  };
  EXPECT_EQ(gold(0), 3);
  EXPECT_EQ(gold(2), 2);
}

}  // namespace
}  // namespace aquaturn::testing
