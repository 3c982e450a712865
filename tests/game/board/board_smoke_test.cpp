// The board fixture itself: a layout loads, taps reach the board through the camera.
#include "game/board_fixture.h"

namespace aquaturn::testing {
namespace {

class BoardSmokeTest : public BoardTest {};

TEST_F(BoardSmokeTest, ATapOnTheMiddleStraightTurnsIt) {
  StartGame({kOneTapRow});
  EXPECT_EQ(board()._grid_size_x, 3);
  EXPECT_EQ(PieceAt(1, 0)->_data._direction, 3);
  Tap(0, 0);
  RunFor(0.5);
  EXPECT_EQ(PieceAt(1, 0)->_data._direction, 0);
}

}  // namespace
}  // namespace aquaturn::testing
