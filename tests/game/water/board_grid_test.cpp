// The board's grid: sizes and centres from the layout, neighbours, the connection table,
// start rotations and register limits.
#include "engine/log.h"
#include "game/board_fixture.h"

namespace aquaturn::testing {
namespace {

class BoardGridTest : public BoardTest {};

// A destination no water reaches keeps the level open, so taps and turns can be observed.
std::string Idle() { return Piece(1, 0, 0, 0); }

TEST_F(BoardGridTest, OnePieceAtTheOriginIsAOneCellBoard) {
  StartGame({Layout({Idle()})});
  EXPECT_EQ(board()._grid_size_x, 1);
  EXPECT_EQ(board()._grid_size_y, 1);
  for (engine::Vec2 p : {engine::Vec2{-50, -50}, engine::Vec2{0, 0}, engine::Vec2{3, -7}}) {
    EXPECT_EQ(board().GridFromPosition(p), (Grid{0, 0, -1}));
  }
  for (int d = 0; d < 4; ++d) EXPECT_EQ(board().GridNeighbor({0, 0, 1}, d), (Grid{0, 0, 1}));
}

TEST_F(BoardGridTest, HalfCellPositionsGiveAnEvenColumnCountAndCentresFollowTheCellSize) {
  engine::LogRecorder log;
  StartGame({Layout({Piece(2, -1.25f, -2.5f, 0), Piece(2, 1.25f, 0, 0), Piece(1, 1.25f, 2.5f, 0)}),
             Layout({Piece(2, -3, 0, 0), Piece(2, 0, 0, 0), Piece(1, 3, 3, 0)}, 3.0f)});
  EXPECT_TRUE(log.Contains("Grid Size (2, 3)"));
  EXPECT_EQ(board().GridCenterPosition({0, 0, 0}), (engine::Vec2{-1.25f, -2.5f}));
  EXPECT_EQ(board().GridCenterPosition({1, 2, 0}), (engine::Vec2{1.25f, 2.5f}));
  float camera_z_standard = gameplay()._main_camera->game_object()->transform().position.z;

  gameplay().GoToNextLevel();  // the layout of cell size 3
  EXPECT_TRUE(log.Contains("Grid Size (3, 3)"));
  EXPECT_FLOAT_EQ(board()._grid_square_size, 3.0f);
  EXPECT_EQ(board().GridCenterPosition({0, 0, 0}), (engine::Vec2{-3, -3}));
  EXPECT_EQ(board().GridFromPosition({3, 3}), (Grid{2, 2, -1}));
  EXPECT_EQ(PieceAt(2, 2)->_type, 1);
  // The camera backs off to fit 3 + 2 rows of 3 units: A = 3 x 5 x 0.5 / tan(30 degrees).
  float z = gameplay()._main_camera->game_object()->transform().position.z;
  EXPECT_NEAR(z,
              -std::max(3 * 5 * 0.5 / std::tan(M_PI / 6),
                        3 * 3.5 * 0.5 / std::tan(std::atan(std::tan(M_PI / 6) * 1080.0 / 1920.0))),
              1e-3);
  EXPECT_LT(z, camera_z_standard);
}

TEST_F(BoardGridTest, GridNeighborClampsAtTheEdgeAndRefusesOtherDirections) {
  StartGame({Layout({Piece(2, -2.5f, -2.5f, 0), Piece(1, 2.5f, 2.5f, 0)})});
  EXPECT_EQ(board().GridNeighbor({0, 0, 1}, 0), (Grid{0, 0, 1})) << "outward at the edge: itself";
  EXPECT_EQ(board().GridNeighbor({0, 0, 1}, 1), (Grid{0, 1, 1}));
  EXPECT_EQ(board().GridNeighbor({2, 2, 0}, 2), (Grid{2, 2, 0}));
  EXPECT_EQ(board().GridNeighbor({1, 1, 0}, 3), (Grid{1, 0, 0}));
  engine::LogRecorder log;
  EXPECT_EQ(board().GridNeighbor({1, 1, 0}, 5), (Grid{1, 1, 0}));
  EXPECT_TRUE(log.Contains("Direction is 5"));
}

TEST_F(BoardGridTest, ConnectionTableGivesEachTypeItsOpenSidesPerSlot) {
  struct Case {
    int type;
    float degrees;  // drawn angle; direction = 0, 3 (90), 2 (180), 1 (270)
    std::vector<int> slot0, slot1;
  };
  const Case cases[] = {
      {0, 0, {0}, {}},           {1, 180, {2}, {}},
      {2, 90, {0, 3}, {}},  // a bend drawn at 90 degrees: direction 3, down and left
      {3, 270, {1, 3}, {}},      {4, 270, {1, 3}, {0, 2}},  // crossing, direction 1
      {5, 0, {0, 1}, {2, 3}},    {5, 270, {1, 2}, {0, 3}},
      {6, 0, {0, 2}, {}},        {7, 180, {1, 2, 3}, {}},  // junction, direction 2
      {8, 90, {0, 1, 2, 3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " at " + std::to_string(c.degrees));
    StartGame({Layout({Piece(c.type, -1.25f, 0, c.degrees), Piece(1, 1.25f, 0, 0)})});
    std::vector<int> open[2];
    for (int slot = 0; slot < 2; ++slot) {
      for (int side = 0; side < 4; ++side) {
        if (board()._grid_connected[0][0][slot][side]) open[slot].push_back(side);
      }
    }
    EXPECT_EQ(open[0], c.slot0);
    EXPECT_EQ(open[1], c.slot1);
  }
}

TEST_F(BoardGridTest, SecondPipeSidesOfTwoPipePieces) {
  // Double bend at direction 1: world sides 3 and 0 are its second pipe; crossing at 0: 1, 3.
  StartGame({Layout({Piece(5, -1.25f, 0, 270), Piece(4, 1.25f, 0, 0)})});
  std::vector<bool> double_bend, crossing;
  for (int side = 0; side < 4; ++side) {
    double_bend.push_back(board().GetIsGridSecondPipe({0, 0, 0}, side));
    crossing.push_back(board().GetIsGridSecondPipe({1, 0, 0}, side));
  }
  EXPECT_EQ(double_bend, (std::vector<bool>{true, false, false, true}));
  EXPECT_EQ(crossing, (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(RotatingPipes::NumberOfPipesInGrid(4), 2);
  EXPECT_EQ(RotatingPipes::NumberOfPipesInGrid(7), 1);
}

TEST_F(BoardGridTest, FullRegistersRefuseThePieceWithTheRegistersName) {
  // The layout reader refuses such a file; a level built in code still meets the registers.
  LevelLayout layout;
  for (int i = 0; i < 6; ++i)
    layout.pieces.push_back({0, -6.25f + 2.5f * i, 7.5f, 0, 1});  // 6 sources
  for (int i = 0; i < 10; ++i) {
    layout.pieces.push_back({1, -6.25f + 2.5f * (i % 6), 5.0f - 2.5f * (i / 6), 0, 0});  // 10 bowls
  }
  GameData data = FixtureData({});
  data.layouts[1] = layout;
  engine::LogRecorder log;
  StartGame(std::move(data));
  EXPECT_EQ(board()._number_of_water_sources, 5);
  EXPECT_EQ(board()._number_of_destination_pipes, 9);
  EXPECT_EQ(board()._number_of_rotating_objects, 14);
  EXPECT_EQ(log.Count("TOO MANY WATER SOURCES"), 1);
  EXPECT_EQ(log.Count("TOO MANY DESTINATION PIPES"), 1);
}

TEST_F(BoardGridTest, FortyThirdPieceIsRefusedAsTooManyRotatingObjects) {
  // A full 6 x 7 board, then one more piece of each kind placed over an occupied cell by hand:
  // each is refused before it takes a place in its own register.
  std::vector<std::string> pieces;
  for (int x = 0; x < 6; ++x) {
    for (int y = 0; y < 7; ++y)
      pieces.push_back(Piece(x == 0 && y == 0 ? 1 : 3, -6.25f + 2.5f * x, -7.5f + 2.5f * y, 0));
  }
  StartGame({Layout(pieces)});
  EXPECT_EQ(board()._number_of_rotating_objects, 42);
  const int sources = board()._number_of_water_sources;
  const int bowls = board()._number_of_destination_pipes;
  const struct {
    const char* kind;
    void (RotatingPipes::*add)(engine::GameObject*);
  } cases[] = {{"pipe", &RotatingPipes::AddRotatingPipe},
               {"source", &RotatingPipes::AddWaterSource},
               {"bowl", &RotatingPipes::AddDestinationPipe}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    engine::LogRecorder log;
    (board().*c.add)(board()._grid_objects[1][1]);
    EXPECT_EQ(board()._number_of_rotating_objects, 42);
    EXPECT_EQ(board()._number_of_water_sources, sources);
    EXPECT_EQ(board()._number_of_destination_pipes, bowls);
    EXPECT_TRUE(log.Contains("TOO MANY ROTATING OBJECTS"));
  }
}

}  // namespace
}  // namespace aquaturn::testing
