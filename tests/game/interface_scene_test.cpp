// The interface in the real game: where its controls sit, and what tapping them does.
#include "game/interface_scene.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/device.h"
#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/version.h"
#include "game/board_fixture.h"
#include "game/hint.h"
#include "game/progress.h"
#include "shipped_data.h"

namespace aquaturn::testing {
namespace {

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
  const float e = 0.01f;
  return inner.x >= outer.x - e && inner.y >= outer.y - e &&
         inner.x + inner.width <= outer.x + outer.width + e &&
         inner.y + inner.height <= outer.y + outer.height + e;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A screen the interface is laid out on: its size in pixels and its safe area.
struct Screen {
  const char* name;
  int width, height;
  engine::Rect safe;
};

// The shipped game started on screen `s`, with `key` stored as `value` first.
std::unique_ptr<HeadlessGame> StartOnScreen(const GameData& data, const Screen& s,
                                            const std::string& key, int value) {
  HeadlessGame::Options options;
  options.screen_width = s.width;
  options.screen_height = s.height;
  auto game = HeadlessGame::Create(data, options);
  engine::DeviceInfo device = engine::Device::info();
  device.safe_area = s.safe;
  engine::Device::SetInfo(device);
  game->settings().SetInt(key, value);
  game->Start();
  return game;
}

// The board's cells on the screen, from the camera that shows them, with a rim of `rim` cells
// around them.
engine::Rect BoardOnScreen(float rim = 0) {
  const RotatingPipes& board = *RotatingPipes::_rotating_pipes;
  engine::Camera* camera = Gameplay::_gameplay->_main_camera;
  const float half_w = board._grid_square_size * (board._grid_size_x * 0.5f + rim);
  const float half_h = board._grid_square_size * (board._grid_size_y * 0.5f + rim);
  const engine::Vec3 low = camera->WorldToScreenPoint({-half_w, -half_h, 0});
  const engine::Vec3 high = camera->WorldToScreenPoint({half_w, half_h, 0});
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Each control inside the safe area, off the board and off each other.
template <std::size_t N>
void ExpectApart(HeadlessGame& game, const char* const (&controls)[N], const engine::Rect& safe,
                 const engine::Rect& board) {
  for (std::size_t i = 0; i < N; ++i) {
    const engine::Rect r = RectOf(game, controls[i]);
    EXPECT_TRUE(Inside(r, safe)) << controls[i];
    EXPECT_FALSE(Overlap(r, board)) << controls[i] << " lies over the board";
    EXPECT_GT(r.width, 0) << controls[i];
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_FALSE(Overlap(r, RectOf(game, controls[j]))) << controls[i] << " / " << controls[j];
    }
  }
}

// The game's own build settings have no ad service: the hint button is the free one.
const char* const kHud[] = {"UpperUI/Level", "UpperUI/SettingsButton", "LowerUI/RetryButton",
                            "LowerUI/HintButton"};

TEST(InterfaceLayoutTest, ControlsStayInTheSafeAreaAndOffTheLargestBoard) {
  const Screen screens[] = {
      {"small phone 320 x 568", 320, 568, {0, 0, 320, 568}},
      {"phone 1080 x 1920", 1080, 1920, {0, 0, 1080, 1920}},
      {"notched phone 1170 x 2532", 1170, 2532, {0, 102, 1170, 2532 - 102 - 141}},
      {"tablet 768 x 1024", 768, 1024, {0, 0, 768, 1024}},
      {"large tablet 2048 x 2732", 2048, 2732, {0, 40, 2048, 2732 - 80}},
  };
  GameDataResult loaded = aquaturn::test::LoadShippedData();
  ASSERT_TRUE(loaded.data) << loaded.error;
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    auto game = StartOnScreen(*loaded.data, s, "Level", 89);  // a full 6 x 7 board
    game->Frame();
    RotatingPipes& board = *RotatingPipes::_rotating_pipes;
    ASSERT_EQ(board._grid_size_x * board._grid_size_y, 42);
    ExpectApart(*game, kHud, s.safe, BoardOnScreen());
    EXPECT_TRUE(Inside(RectOf(*game, "Settings/Card"), s.safe));
    EXPECT_TRUE(Inside(RectOf(*game, "Settings/CloseButton"), s.safe));
    // The game's version, on the card under its last button.
    const engine::Rect version = RectOf(*game, "Settings/Card/Version");
    EXPECT_TRUE(Inside(version, RectOf(*game, "Settings/Card")));
    EXPECT_FALSE(Overlap(version, RectOf(*game, "Settings/TermsButton")));
    EXPECT_LT(version.y + version.height, RectOf(*game, "Settings/TermsButton").y);
    EXPECT_EQ(game->engine()
                  .scene()
                  .Find("Canvas/Settings/Card/Version")
                  ->GetComponent<engine::TextElement>()
                  ->text,
              std::string("Version ") + engine::GameVersion());
    // Open, the panel's backing covers the whole screen, and so the board.
    EXPECT_TRUE(Inside({0, 0, static_cast<float>(s.width), static_cast<float>(s.height)},
                       RectOf(*game, "Settings")));
  }
}

// Every board size of the game's levels, on phones, desktop windows and a tablet: the bars
// close around the board (just above and below its panel, as wide as it, unless that would
// take them past the safe area's margin; beside it at full size where the board fills the
// height), and never lie over the board or each other.
TEST(InterfaceLayoutTest, TheBarsCloseAroundEveryBoardSizeOfTheLevels) {
  const Screen screens[] = {
      {"phone 390 x 844", 390, 844, {0, 34, 390, 844 - 47 - 34}},
      {"small phone 320 x 568", 320, 568, {0, 0, 320, 568}},
      {"desktop window 540 x 960", 540, 960, {0, 0, 540, 960}},
      {"wide window 1280 x 720", 1280, 720, {0, 0, 1280, 720}},
      {"phone turned 844 x 390", 844, 390, {47, 21, 844 - 2 * 47, 390 - 21}},
      {"tablet 768 x 1024", 768, 1024, {0, 0, 768, 1024}},
  };
  GameDataResult loaded = aquaturn::test::LoadShippedData();
  ASSERT_TRUE(loaded.data) << loaded.error;
  const int levels = static_cast<int>(loaded.data->layouts.size());
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    auto game = StartOnScreen(*loaded.data, s, kLevelReachedKey, levels);
    const float u = InterfaceLayout::UnitFor(engine::Device::info());
    const float safe_top = s.safe.y + s.safe.height;
    std::set<std::pair<int, int>> sizes;
    for (int level = 1; level <= levels; ++level) {
      if (level > 1) {
        ASSERT_TRUE(Gameplay::_gameplay->PlayLevel(level));
      }
      game->Frame();
      RotatingPipes& board = *RotatingPipes::_rotating_pipes;
      // One level of each size is enough.
      if (!sizes.insert({board._grid_size_x, board._grid_size_y}).second) continue;
      SCOPED_TRACE(std::to_string(board._grid_size_x) + " x " + std::to_string(board._grid_size_y));

      // The board's panel on the screen: its cells, and their rim of a tenth of a cell.
      const engine::Rect panel = BoardOnScreen(0.1f);

      const char* const bars[] = {"UpperUI/MapButton",   "UpperUI/Level",
                                  "UpperUI/Taps",        "UpperUI/SettingsButton",
                                  "LowerUI/RetryButton", "LowerUI/UndoButton",
                                  "LowerUI/HintButton"};
      ExpectApart(*game, bars, s.safe, panel);
      const engine::Rect map = RectOf(*game, "UpperUI/MapButton");
      const engine::Rect label = RectOf(*game, "UpperUI/Level");
      const engine::Rect taps = RectOf(*game, "UpperUI/Taps");
      const engine::Rect gear = RectOf(*game, "UpperUI/SettingsButton");
      const engine::Rect retry = RectOf(*game, "LowerUI/RetryButton");
      const engine::Rect undo = RectOf(*game, "LowerUI/UndoButton");
      const engine::Rect hint = RectOf(*game, "LowerUI/HintButton");
      if (label.x + label.width <= panel.x) {
        // Beside the board, in two columns at full size at least, a few units from its sides.
        EXPECT_GE(map.width, 48 * u - 0.5f) << "the buttons shrink beside the board";
        EXPECT_LT(panel.x - (label.x + label.width), 16 * u);
        EXPECT_LT(panel.x - (undo.x + undo.width), 16 * u);
        EXPECT_LT(gear.x - (panel.x + panel.width), 16 * u);
        EXPECT_LT(hint.x - (panel.x + panel.width), 16 * u);
        continue;
      }
      // Above and below: the nearest edge of each bar a few units from the panel, or the bar
      // at the safe area's margin.
      const float top_gap = std::min(map.y, taps.y) - (panel.y + panel.height);
      const float bottom_gap = panel.y - (retry.y + retry.height);
      EXPECT_TRUE(top_gap < 16 * u || map.y + map.height > safe_top - 12 * u)
          << "the top bar floats " << top_gap << " px above the board";
      EXPECT_TRUE(bottom_gap < 16 * u || retry.y < s.safe.y + 12 * u)
          << "the bottom bar floats " << bottom_gap << " px below the board";
      // Centred on the board, and as wide as it when it is wide enough for the controls.
      const float mid = panel.x + panel.width * 0.5f;
      EXPECT_NEAR((map.x + gear.x + gear.width) * 0.5f, mid, 1) << "the top bar is off centre";
      EXPECT_NEAR((retry.x + hint.x + hint.width) * 0.5f, mid, 1) << "the bottom bar is off centre";
      if (panel.width >= 300 * u && panel.x >= s.safe.x + 10 * u) {
        EXPECT_NEAR(map.x, panel.x, 1);
        EXPECT_NEAR(gear.x + gear.width, panel.x + panel.width, 1);
      }
      // Shrunk to fit where the board leaves little room, never below a touchable size.
      EXPECT_GE(map.width, 48 * u * 0.6f - 0.5f);
    }
    EXPECT_GE(sizes.size(), 10u) << "the levels hold fewer board sizes than expected";
  }
}

class InterfaceTest : public BoardTest {
 protected:
  void SetUp() override {
    // A bend at the top left and a straight, each a tap away from turning.
    StartGame({Layout(
        {Piece(2, -1.25f, 1.25f, 0), Piece(3, 1.25f, 1.25f, 0), Piece(1, 1.25f, -1.25f, 0)})});
    game().Frame();
  }
  // A tap on a control, in screen pixels, through the touches.
  void TapControl(const std::string& path) {
    engine::Vec2 at = Middle(RectOf(game(), path));
    engine::Input::TouchDown(5, at);
    Steps(3);
    EXPECT_FALSE(board()._pieces._clicking) << "the board saw the finger on " << path;
    engine::Input::TouchUp(5);
    Steps(2);
  }
  bool Active(const std::string& path) {
    return game().engine().scene().Find("Canvas/" + path)->ActiveInHierarchy();
  }
};

TEST_F(InterfaceTest, ThePanelOpensTogglesBothSettingsOpensThePagesAndClosesWithoutTurningAPiece) {
  const std::vector<int> start = Directions();
  TapControl("UpperUI/SettingsButton");
  ASSERT_TRUE(Active("Settings"));
  EXPECT_TRUE(Active("Settings/SoundOn"));
  EXPECT_FALSE(Active("Settings/SoundOff"));

  TapControl("Settings/SoundOn");
  EXPECT_FALSE(Active("Settings/SoundOn"));
  EXPECT_TRUE(Active("Settings/SoundOff"));
  EXPECT_EQ(game().settings().GetInt("SoundOn", 0), 1);  // stored inverted: 1 is off
  TapControl("Settings/SoundOff");
  EXPECT_EQ(game().settings().GetInt("SoundOn", 1), 0);

  TapControl("Settings/VibrationOn");
  EXPECT_TRUE(Active("Settings/VibrationOff"));
  EXPECT_EQ(game().settings().GetInt("VibrationOn", 0), 1);

  TapControl("Settings/PrivacyButton");
  TapControl("Settings/TermsButton");
  ASSERT_EQ(game().pages().size(), 2u);
  EXPECT_NE(game().pages()[0].find("/privacy_policy.html"), std::string::npos);
  EXPECT_NE(game().pages()[1].find("/terms_of_service.html"), std::string::npos);

  // A tap on the backing, where the board lies beneath, does nothing.
  TapControl("Settings");
  EXPECT_TRUE(Active("Settings"));
  TapControl("Settings/CloseButton");
  EXPECT_FALSE(Active("Settings"));
  EXPECT_EQ(Directions(), start);
}

TEST_F(InterfaceTest, RetryPutsTurnedPiecesBackAndItsTapTurnsNothing) {
  const std::vector<int> start = Directions();
  Tap(-1.25f, 1.25f);
  Steps(30);
  ASSERT_NE(Directions(), start);
  TapControl("LowerUI/RetryButton");
  EXPECT_EQ(Directions(), start);
  engine::GameObject* retry = game().engine().scene().Find("Canvas/LowerUI/RetryButton");
  EXPECT_EQ(retry->GetComponent<engine::Animator>()->last_trigger(), "Normal");
}

TEST_F(InterfaceTest, WithoutAnAdServiceTheHintButtonIsFreeAndClicks) {
  EXPECT_EQ(game().engine().scene().Find("Canvas/LowerUI/AdButton"), nullptr);
  ASSERT_TRUE(Active("LowerUI/HintButton"));
  const std::size_t sounds = game().audio().played().size();
  TapControl("LowerUI/HintButton");
  game().Frame();
  EXPECT_EQ(game().audio().played().size(), sounds + 1);
  // This board has no source, so the solver has nothing to say, and says why.
  EXPECT_FALSE(RewardedHint::Current().found);
  EXPECT_FALSE(RewardedHint::Current().error.empty());
  EXPECT_FALSE(Active("Hint/Ring"));
}

TEST_F(InterfaceTest, TheLabelReadsTheLevel) {
  auto* text = game()
                   .engine()
                   .scene()
                   .Find("Canvas/UpperUI/Level/Text")
                   ->GetComponent<engine::TextElement>();
  EXPECT_EQ(text->text, "Level 1");
  EXPECT_GT(text->size, 0);
}

}  // namespace
}  // namespace aquaturn::testing
