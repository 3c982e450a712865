// The board's edge closes every opening, also between the two bends of a double bend.
#include "game/board_fixture.h"

namespace aquaturn::testing {
namespace {

class BoardEdgeTest : public BoardTest {};

TEST_F(BoardEdgeTest, WaterDoesNotCrossFromOneBendOfADoubleBendToTheOtherAtTheEdge) {
  // A source pours right into a double bend in the bottom-right corner whose first bend opens
  // left and down (down is the board's edge); its second bend opens up and right (right is the
  // edge too). The clamped neighbour across both edges is the cell itself, which must not join
  // the two bends. The bowl above the source faces the edge: nothing reaches it.
  StartGame({Layout({Piece(0, -1.25f, -1.25f, 180, 1), Piece(5, 1.25f, -1.25f, 90),
                     Piece(1, -1.25f, 1.25f, 270)})});
  board()._pipe_type_ball_count[1] = 120;
  Steps(5);
  EXPECT_TRUE(board()._bfs_visited[1][0][0]) << "the first bend is reached";
  EXPECT_FALSE(board()._bfs_visited[1][0][1]) << "the second bend is not";
  // After a win the flow runs from the bowls: the same holds there.
  board()._completion._win_status = WinStatus::Win;
  board().BFSPipesWin(0.02f);
  EXPECT_FALSE(board()._bfs_visited[1][0][1]);
}

}  // namespace
}  // namespace aquaturn::testing
