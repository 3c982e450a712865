// The solver and the board agree on every opening of every piece, in every rotation.
#include <gtest/gtest.h>

#include "game/board_fixture.h"
#include "game/levels/pipe_connections.h"
#include "game/levels/solver.h"

namespace aquaturn::testing {
namespace {

// The solver's lookup tables are built from the connection table once; a difference between the
// two would make it prove layouts the board then cannot win, or refuse good ones.
TEST(SolverConnectionsTest, SolverOpensWhatTheConnectionTableOpens) {
  for (int type = 0; type < kPipeTypes; ++type) {
    for (int direction = 0; direction < 4; ++direction) {
      for (int slot = 0; slot < 2; ++slot) {
        EXPECT_EQ(OpenSides(type, direction, slot), PipeOpenSides(type, slot, direction))
            << "type " << type << " direction " << direction << " slot " << slot;
      }
      for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(SlotOfSide(type, direction, side) == 1, IsSecondPipeSide(type, direction, side))
            << "type " << type << " direction " << direction << " side " << side;
      }
    }
  }
}

class BoardConnectionsTest : public BoardTest {};

// The board, loading a piece of each type in each rotation, opens what the table says: the
// table is what the water follows, not just what is written down.
TEST_F(BoardConnectionsTest, BoardOpensWhatTheSolverOpens) {
  for (int type = 2; type < kPipeTypes; ++type) {
    for (int direction = 0; direction < 4; ++direction) {
      SCOPED_TRACE("type " + std::to_string(type) + " direction " + std::to_string(direction));
      const float degrees =
          static_cast<float>((4 - direction) % 4 * 90);  // drawn counter-clockwise
      StartGame({Layout({Piece(type, -1.25f, 0, degrees), Piece(1, 1.25f, 0, 0)})});
      for (int slot = 0; slot < 2; ++slot) {
        int open = 0;
        for (int side = 0; side < 4; ++side)
          open |= board()._grid_connected[0][0][slot][side] << side;
        EXPECT_EQ(open, OpenSides(type, direction, slot)) << "slot " << slot;
      }
      for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(board().GetIsGridSecondPipe({0, 0, 0}, side),
                  SlotOfSide(type, direction, side) == 1)
            << "side " << side;
      }
    }
  }
}

}  // namespace
}  // namespace aquaturn::testing
