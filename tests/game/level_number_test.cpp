// Stored level numbers at the integer limits: every one starts a playable level, none wraps.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/log.h"
#include "engine/render_components.h"
#include "game/gameplay.h"
#include "platform/headless/headless_game.h"
#include "shipped_data.h"

namespace aquaturn {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(LevelNumberTest, StoredNumbersAtTheLimitsStayPlayableThroughAWin) {
  GameDataResult data = aquaturn::test::LoadShippedData();
  ASSERT_TRUE(data.data) << data.error;
  struct Case {
    int stored;
    int playing;    // level number after the start
    int after_win;  // after GoToNextLevel
    int layout_after;
    bool warned;
  };
  const Case cases[] = {
      {1, 1, 2, 2, false},
      {100, 100, 101, 1, false},
      {kMax - 1, kMax - 1, kMax, 47, false},
      {kMax, kMax, kMax, 47, true},  // the last number is played again, never wrapped
      {0, 1, 2, 2, true},
      {-5, 1, 2, 2, true},
      {kMin, 1, 2, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    engine::LogRecorder log;
    auto game = HeadlessGame::Create(*data.data, {});
    game->settings().SetInt("Level", c.stored);
    game->Start();
    ASSERT_TRUE(Gameplay::_gameplay->_level_playing) << Gameplay::_gameplay->load_error();
    EXPECT_EQ(Gameplay::_level_number, c.playing);
    Gameplay::_gameplay->GoToNextLevel();
    game->Frame();
    ASSERT_TRUE(Gameplay::_gameplay->_level_playing) << Gameplay::_gameplay->load_error();
    EXPECT_EQ(Gameplay::_level_number, c.after_win);
    EXPECT_EQ(game->settings().GetInt("Level"), c.after_win);
    EXPECT_EQ(Gameplay::_current_level_object->name(), "Level" + std::to_string(c.layout_after));
    const bool warned =
        std::any_of(log.lines().begin(), log.lines().end(), [](const engine::LogLine& l) {
          return l.level == engine::LogLevel::kWarning && l.text.find("evel ") != std::string::npos;
        });
    EXPECT_EQ(warned, c.warned);
  }
}

TEST(LevelNumberTest, LayoutOfAnyLevelNumberIsComputedWithoutOverflow) {
  struct Case {
    int level;
    int layout;
  };
  for (Case c : {Case{1, 1}, Case{100, 100}, Case{101, 1}, Case{250, 50}, Case{kMax, 47}}) {
    EXPECT_EQ(Gameplay::GetRealLevel(c.level), c.layout) << c.level;
  }
  EXPECT_LE(Gameplay::GetRealLevel(kMin), 0)
      << "below 1 there is no layout, and no overflow either";
}

}  // namespace
}  // namespace aquaturn
