// The drawn pipe shapes against the pieces' connection table and cell, without a GPU.
#include "render/pipe_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/levels/pipe_connections.h"
#include "triangles.h"

namespace {

using engine::Vec2;

using aquaturn::test::InTriangle;

bool Covers(const render::MeshShape& shape, Vec2 p) {
  for (const render::ShapeLayer& layer : shape.layers) {
    for (std::size_t i = 0; i + 2 < layer.triangles.size(); i += 3) {
      if (InTriangle(p, layer.triangles[i], layer.triangles[i + 1], layer.triangles[i + 2]))
        return true;
    }
  }
  return false;
}

// Where water can be in a piece: the union of its covers, which are its channels.
bool Water(const std::vector<std::string>& covers, Vec2 p) {
  for (const std::string& name : covers) {
    if (Covers(*render::FindMeshShape(name), p)) return true;
  }
  return false;
}

// Sides at rotation 0: 0 left, 1 up, 2 right, 3 down, as in the connection table.
Vec2 Outward(int side) {
  const Vec2 directions[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
  return directions[side];
}

// The covers drawn for each piece type; which sides they open on comes from the game's table.
struct Piece {
  int type;
  std::vector<std::string> covers;
};

const std::vector<Piece>& Pieces() {
  static const std::vector<Piece> pieces = {
      {0, {"pipe0_front"}},
      {1, {"pipe1_front"}},
      {2, {"pipe2_front"}},
      {3, {"pipe3_front"}},
      {4, {"pipe4_front1", "pipe4_front2"}},
      {5, {"pipe5_front1", "pipe5_front2"}},
      {6, {"pipe6_front"}},
      {7, {"pipe7_front"}},
      {8, {"pipe8_front"}},
  };
  return pieces;
}

// Every side either pipe of the piece opens on at rotation 0 (the pictures are drawn unturned).
int OpenSides(const Piece& piece) {
  return aquaturn::PipeOpenSides(piece.type, 0, 0) | aquaturn::PipeOpenSides(piece.type, 1, 0);
}

// Each open side has water across the 0.6-wide opening at its edge midpoint and not beyond it;
// a closed side has none, so neighbours' channels meet exactly.
TEST(RenderPipeShapesTest, OpeningsAreWhereTheConnectionTableSays) {
  for (const Piece& piece : Pieces()) {
    for (int side = 0; side < 4; ++side) {
      SCOPED_TRACE("pipe" + std::to_string(piece.type) + " side " + std::to_string(side));
      const Vec2 out = Outward(side), along{-out.y, out.x};
      const Vec2 edge = out * 1.2f;  // just inside the cell edge
      const bool open = (OpenSides(piece) >> side & 1) != 0;
      for (float t : {0.0f, 0.27f, -0.27f})
        EXPECT_EQ(Water(piece.covers, edge + along * t), open) << t;
      for (float t : {0.33f, -0.33f}) EXPECT_FALSE(Water(piece.covers, edge + along * t)) << t;
    }
  }
}

// The inside of a one-channel body: its last layer, drawn over its walls.
bool Inside(const std::string& body, Vec2 p) {
  const render::MeshShape* shape = render::FindMeshShape(body);
  const render::ShapeLayer& layer = shape->layers.back();
  for (std::size_t i = 0; i + 2 < layer.triangles.size(); i += 3) {
    if (InTriangle(p, layer.triangles[i], layer.triangles[i + 1], layer.triangles[i + 2]))
      return true;
  }
  return false;
}

TEST(RenderPipeShapesTest, BowlsHaveTheirRadiusAndABowlsCoverHidesOnlyItsInlet) {
  struct Case {
    const char* cover;
    float radius;
  };
  for (const Case& c : {Case{"pipe0", 0.7f}, Case{"pipe1", 0.96f}}) {
    SCOPED_TRACE(c.cover);
    // Along the closed sides, away from the channel the bowl opens into.
    for (Vec2 d : {Vec2{1, 0}, Vec2{0, 1}, Vec2{0, -1}, Vec2{0.6f, 0.8f}}) {
      EXPECT_TRUE(Inside(c.cover, d * (c.radius - 0.03f)));
      EXPECT_FALSE(Inside(c.cover, d * (c.radius + 0.03f)));
    }
  }
  EXPECT_FALSE(Water({"pipe1_front"}, {0, 0})) << "water resting in the bowl stays in view";
  EXPECT_TRUE(Water({"pipe1_front"}, {-1.1f, 0})) << "the inlet is covered";
}

// Walls included, nothing of a piece at rest reaches into the neighbouring cells.
TEST(RenderPipeShapesTest, EveryMeshStaysInsideItsCell) {
  for (const Piece& piece : Pieces()) {
    std::vector<std::string> meshes = piece.covers;
    meshes.push_back("pipe" + std::to_string(piece.type));
    for (const std::string& name : meshes) {
      SCOPED_TRACE(name);
      const render::MeshShape* shape = render::FindMeshShape(name);
      ASSERT_NE(shape, nullptr);
      EXPECT_EQ(shape->body, name.find('_') == std::string::npos);
      for (const render::ShapeLayer& layer : shape->layers) {
        for (Vec2 p : layer.triangles) {
          ASSERT_LE(std::abs(p.x), render::kHalfCell + 1e-4f) << p.x << "," << p.y;
          ASSERT_LE(std::abs(p.y), render::kHalfCell + 1e-4f) << p.x << "," << p.y;
        }
      }
    }
  }
}

// The body draws dark walls around the channel: the band just outside the channel is covered.
TEST(RenderPipeShapesTest, BodiesWallInTheirChannels) {
  for (const Piece& piece : Pieces()) {
    SCOPED_TRACE("pipe" + std::to_string(piece.type));
    const render::MeshShape& body = *render::FindMeshShape("pipe" + std::to_string(piece.type));
    for (int side = 0; side < 4; ++side) {
      if ((OpenSides(piece) >> side & 1) == 0) continue;
      const Vec2 out = Outward(side), along{-out.y, out.x};
      for (float t : {0.35f, -0.35f}) EXPECT_TRUE(Covers(body, out * 1.2f + along * t)) << t;
      EXPECT_FALSE(Covers(body, out * 1.2f + along * 0.5f)) << "the wall is thin";
    }
  }
}

}  // namespace
