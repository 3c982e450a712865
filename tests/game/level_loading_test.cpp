// Levels built when they load: only the level on the board has objects, and a layout played
// again starts as it did the first time.
#include <utility>

#include "engine/render_list.h"
#include "engine/scene.h"
#include "game/board_fixture.h"

namespace aquaturn::testing {
namespace {

struct Census {
  int objects = 0;
  int components = 0;
};

Census Count(const engine::GameObject& o) {
  Census c{1, static_cast<int>(o.components().size())};
  for (const auto& child : o.children()) {
    Census below = Count(*child);
    c.objects += below.objects;
    c.components += below.components;
  }
  return c;
}

// What a player sees of a piece and what the water reads of it.
struct PieceState {
  int type, direction, destination;
  float rotating_direction, alpha1, alpha2;
  bool is_rotating;
  std::array<std::array<bool, 4>, 2> open;
  bool operator==(const PieceState&) const = default;
};

// Layout 1: a source, a bend drawn at 90 degrees (start direction 3) and a bowl; layouts 2 and
// 100: other pieces. Each has its own number of objects, and a bowl no water reaches, so no
// level is won while a test looks at it.
const std::string kFirst =
    Layout({Piece(0, -2.5f, 0, 270, 1), Piece(2, 0, 0, 90), Piece(1, 2.5f, 0, 180)});
const std::string kSecond = Layout({Piece(3, -1.25f, 0, 0), Piece(1, 1.25f, 0, 0)});
const std::string kLast =
    Layout({Piece(5, -2.5f, 0, 0), Piece(4, 0, 0, 90), Piece(1, 2.5f, 0, 180)});

class LevelLoadingTest : public BoardTest {
 protected:
  void StartCycle() {
    GameData data = FixtureData({kFirst, kSecond, kLast});
    data.layouts[100] = std::move(data.layouts[3]);
    data.layouts.erase(3);
    StartGame(std::move(data));
  }
  engine::GameObject& Levels() { return *game().engine().scene().Find("Levels"); }
  // Jumps to level n through the controller's own move to the next level.
  void GoTo(int n) {
    Gameplay::_level_number = n - 1;
    gameplay().GoToNextLevel();
  }
  std::vector<PieceState> Pieces() {
    std::vector<PieceState> out;
    for (int k = 0; k < board()._number_of_rotating_objects; ++k) {
      const Grid g = board()._rotating_object_grid_index[static_cast<std::size_t>(k)];
      const RotatingPipe* p = board().PipeAt(g.x, g.y);
      if (!p) continue;
      const RotatingPipeData& d = p->_data;
      out.push_back({p->_type, d._direction, d._rotating_direction_destination,
                     d._rotating_direction, d._alpha1, d._alpha2, d._is_rotating,
                     board()._grid_connected[g.x][g.y]});
    }
    return out;
  }
  // The pieces as the next frame draws them: mesh, place and angle.
  std::vector<std::tuple<engine::MeshId, float, float, float>> Drawn() {
    engine::RenderList list;
    board().DrawBoard(list);
    std::vector<std::tuple<engine::MeshId, float, float, float>> out;
    for (const engine::MeshDraw& m : list.meshes)
      out.emplace_back(m.mesh, m.position.x, m.position.y, m.rotation);
    return out;
  }
};

TEST_F(LevelLoadingTest, ALayoutPlayedAgainAtLevel101StartsAsItDidAtLevel1) {
  struct Case {
    const char* what;
    int taps;       // on the bend, at level 1
    double settle;  // seconds after the last tap before the level is left
  };
  const Case cases[] = {
      {"left untouched", 0, 0.5},
      {"left in the middle of a turn", 1, 0.1},
      {"left turned three quarters", 3, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartCycle();
    Steps(1);
    const std::vector<PieceState> at_start = Pieces();
    const auto drawn_at_start = Drawn();
    ASSERT_EQ(at_start.size(), 3u);
    EXPECT_EQ(at_start[1].direction, 3) << "the bend is drawn at 90 degrees";
    for (int i = 0; i < c.taps; ++i) {
      Tap(0, 0);
      RunFor(0.5);
    }
    RunFor(c.settle);
    if (c.taps > 0) {
      EXPECT_NE(Pieces(), at_start);
    }

    GoTo(100);
    ASSERT_EQ(Gameplay::_current_level_object->name(), "Level100");
    GoTo(101);
    ASSERT_TRUE(gameplay()._level_playing) << gameplay().load_error();
    EXPECT_EQ(Gameplay::_current_level_object->name(), "Level1");
    Steps(1);
    EXPECT_EQ(Pieces(), at_start);
    EXPECT_EQ(Drawn(), drawn_at_start) << "drawn at the start angles, not where it was left";

    // A retry at level 101 puts it back to the same start once more.
    Tap(0, 0);
    RunFor(0.1);
    ASSERT_NE(Pieces(), at_start);
    board().ClickedRetry();
    Steps(1);
    EXPECT_EQ(Pieces(), at_start);
  }
}

TEST_F(LevelLoadingTest, OnlyTheLevelOnTheBoardHasObjects) {
  StartCycle();
  RunFor(0.2);
  engine::GameObject& root = game().engine().scene().root();
  const Census first = Count(*Gameplay::_current_level_object);
  const Census scene = Count(root);
  const Census rest{scene.objects - first.objects, scene.components - first.components};
  EXPECT_EQ(first.objects, 10) << "the root and three pieces with their turning parts and covers";
  struct Case {
    int level;
    const char* object;
  };
  for (const Case& c :
       {Case{2, "Level2"}, Case{100, "Level100"}, Case{101, "Level1"}, Case{102, "Level2"}}) {
    SCOPED_TRACE(c.level);
    GoTo(c.level);
    RunFor(0.2);
    ASSERT_EQ(Levels().children().size(), 1u);
    EXPECT_EQ(Levels().children()[0].get(), Gameplay::_current_level_object);
    EXPECT_EQ(Gameplay::_current_level_object->name(), c.object);
    EXPECT_TRUE(Gameplay::_current_level_object->active_self());
    const Census level = Count(*Gameplay::_current_level_object);
    const Census now = Count(root);
    EXPECT_EQ(now.objects, rest.objects + level.objects);
    EXPECT_EQ(now.components, rest.components + level.components);
  }
}

TEST_F(LevelLoadingTest, AfterALevelLeavesForAMissingLayoutTheBoardNamesNoPiece) {
  StartCycle();
  Tap(0, 0);
  GoTo(3);  // the fixture has no layout 3
  EXPECT_FALSE(gameplay()._level_playing);
  EXPECT_EQ(gameplay().load_error(), "no layout \"Level3\" for level 3");
  EXPECT_TRUE(Levels().children().empty());
  EXPECT_EQ(board()._number_of_rotating_objects, 0);
  EXPECT_EQ(board()._number_of_water_sources, 0);
  EXPECT_EQ(board()._number_of_destination_pipes, 0);
  for (int x = 0; x < RotatingPipes::GRID_MAX_SIZE_X; ++x) {
    for (int y = 0; y < RotatingPipes::GRID_MAX_SIZE_Y; ++y)
      EXPECT_EQ(board().PipeAt(x, y), nullptr);
  }
  RunFor(0.5);  // frames go on, drawing nothing of the board
  EXPECT_TRUE(Drawn().empty());
  GoTo(101);  // and the next level that has a layout plays
  EXPECT_TRUE(gameplay()._level_playing);
  Steps(1);
  EXPECT_EQ(Pieces().size(), 3u);
}

}  // namespace
}  // namespace aquaturn::testing
