// Hints: the next piece to turn, from the solver, never leading away from a solution.
#include "game/hint.h"

#include <filesystem>

#include "framework/services_fixture.h"
#include "game/levels/solver.h"

namespace aquaturn::testing {
namespace {

// Sets the rotations of `layout` to `directions`, as a board would hold them.
LevelLayout At(LevelLayout layout, const std::vector<int>& directions) {
  for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
    layout.pieces[i].rotation = static_cast<float>((4 - directions[i] % 4) % 4 * 90);
  }
  return layout;
}

TEST(HintTest, FollowingHintsSolvesEveryLayoutOneStepNearerEachTime) {
  for (int n = 1; n <= 100; ++n) {
    const std::string file = std::string(AQUATURN_SOURCE_DIR) + "/data/levels/" + LayoutFileName(n);
    LayoutReadResult read = ReadLevelLayout(file);
    ASSERT_TRUE(read.layout) << read.error;
    const LevelLayout& layout = *read.layout;
    std::vector<int> directions = StartDirections(layout);
    int needed = SolveLayout(layout).taps_needed;
    for (int step = 0;; ++step) {
      ASSERT_LT(step, 50) << file << ": hints go round in circles";
      Hint hint = NextHint(layout, directions);
      ASSERT_TRUE(hint.error.empty()) << file << ": " << hint.error;
      if (!hint.found) {
        EXPECT_TRUE(FlowLayout(layout, directions).all_destinations_wet)
            << file << ": no hint on an open board";
        EXPECT_EQ(needed, 0) << file;
        break;
      }
      ASSERT_GT(hint.quarter_turns, 0);
      int& d = directions[static_cast<std::size_t>(hint.piece)];
      d = (d + hint.quarter_turns) % 4;
      const int after = SolveLayout(At(layout, directions)).taps_needed;
      ASSERT_EQ(after, needed - hint.quarter_turns)
          << file << ": the hint on piece " << hint.piece << " led away";
      needed = after;
    }
  }
}

TEST(HintTest, AnUnsolvableBoardGivesNoHintAndSaysWhy) {
  LevelLayout layout;
  layout.pieces = {{0, -2.5f, 0, 0, 1}, {1, 2.5f, 0, 0, 0}};  // an empty cell between them
  Hint hint = NextHint(layout, {0, 0});
  EXPECT_FALSE(hint.found);
  EXPECT_FALSE(hint.error.empty());
  EXPECT_FALSE(NextHint(layout, {0}).error.empty()) << "a direction for every piece";
}

class BoardHintTest : public ServicesTest {};

TEST_F(BoardHintTest, TheBoardsHintCountsATurnUnderWay) {
  StartServices(NoAds(), {}, {kOneTapRow});
  Hint hint = HintForBoard();
  ASSERT_TRUE(hint.found) << hint.error;
  EXPECT_EQ(hint.column, 1);
  EXPECT_EQ(hint.row, 0);
  EXPECT_EQ(hint.quarter_turns, 1);
  EXPECT_FLOAT_EQ(hint.x, 0);
  TouchDown(1, 0, 0);
  Steps(2);
  TouchUp(1);
  EXPECT_FALSE(HintForBoard().found) << "the straight is already turning into place";
}

TEST_F(BoardHintTest, ARewardedAdEarnsTheHint) {
  StartServices(LocalAds(), {}, {kOneTapRow});
  RunUntil(1.2);
  RewardedHint::Clear();
  RewardedHint::Request();
  RunUntil(engine::Time::unscaledTime() + 5);
  EXPECT_TRUE(RewardedHint::Current().found);
  EXPECT_EQ(RewardedHint::Current().column, 1);
}

}  // namespace
}  // namespace aquaturn::testing
