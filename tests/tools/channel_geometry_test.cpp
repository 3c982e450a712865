// The channels the level checker measures particles against are the channels the player sees:
// sampled over every piece type at two rotations, each point is inside both or outside both.
#include "check/channel_geometry.h"

#include <cmath>

#include "game/board_fixture.h"
#include "render/pipe_shapes.h"
#include "triangles.h"

namespace aquaturn::testing {
namespace {

using engine::Vec2;

using aquaturn::test::InTriangle;

// Inside the drawn channel of pipe `slot` of a body: each channel is three layers (outline,
// wall, inside), the inside last.
bool InDrawnChannel(const render::MeshShape& body, int slot, Vec2 local) {
  const std::size_t layer = static_cast<std::size_t>(slot) * 3 + 2;
  if (layer >= body.layers.size()) return false;
  const auto& t = body.layers[layer].triangles;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    if (InTriangle(local, t[i], t[i + 1], t[i + 2])) return true;
  }
  return false;
}

class ChannelGeometryTest : public BoardTest {};

TEST_F(ChannelGeometryTest, TheCheckersChannelsAreTheDrawnChannels) {
  constexpr float kEdge = 0.03f;  // world units: points this close to an edge are not judged
  for (int type = 0; type <= 8; ++type) {
    for (float degrees : {0.0f, -90.0f}) {
      SCOPED_TRACE("type " + std::to_string(type) + " at " + std::to_string(degrees));
      // The piece alone in the middle of a 3 x 3 board; a bowl far off keeps the level open.
      StartGame({Layout(
          {Piece(type, 0, 0, degrees), Piece(1, 2.5f, 2.5f, 0), Piece(3, -2.5f, -2.5f, 0)})});
      const RotatingPipe* p = PieceAt(1, 1);
      ASSERT_NE(p, nullptr);
      const render::MeshShape* body = render::FindMeshShape(engine::PipeBodyMesh(type));
      ASSERT_NE(body, nullptr);
      const float turn = p->_rotating_object->WorldRotation() * 3.14159265f / 180.0f;
      const float c = std::cos(-turn), s = std::sin(-turn);
      auto drawn = [&](int slot, Vec2 world) {
        return InDrawnChannel(*body, slot, {c * world.x - s * world.y, s * world.x + c * world.y});
      };
      const int slots = RotatingPipes::NumberOfPipesInGrid(type);
      int judged = 0, disagree = 0;
      for (int slot = 0; slot < slots; ++slot) {
        for (float y = -1.2f; y <= 1.2f; y += 0.05f) {
          for (float x = -1.2f; x <= 1.2f; x += 0.05f) {
            const Vec2 at{x, y};
            const bool inside = drawn(slot, at);
            bool near_edge = false;
            for (Vec2 d : {Vec2{kEdge, 0}, Vec2{-kEdge, 0}, Vec2{0, kEdge}, Vec2{0, -kEdge}}) {
              near_edge |= drawn(slot, at + d) != inside;
            }
            Ball ball;
            ball._position = at;
            ball._grid = {1, 1, slot};
            const float outside = tools::DistanceOutsideChannel(board(), ball);
            if (near_edge || (outside > 0 && outside < kEdge)) continue;
            ++judged;
            if (inside != (outside == 0)) {
              ++disagree;
              ADD_FAILURE() << "slot " << slot << " at " << x << "," << y << ": drawn "
                            << (inside ? "inside" : "outside") << ", checker " << outside
                            << " outside";
              if (disagree > 5) return;
            }
          }
        }
      }
      EXPECT_GT(judged, 1000 * slots);
    }
  }
}

}  // namespace
}  // namespace aquaturn::testing
