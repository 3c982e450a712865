// The mesh and sprite name table: names round-trip, and a name it lacks is reported once.
#include "engine/draw_names.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/render_components.h"

namespace engine {
namespace {

TEST(DrawNamesTest, EveryNameFindsItsOwnId) {
  for (int i = 1; i < static_cast<int>(MeshId::kCount); ++i) {
    const MeshId id = static_cast<MeshId>(i);
    EXPECT_EQ(FindMesh(MeshName(id)), id) << MeshName(id);
  }
  for (int i = 1; i < static_cast<int>(SpriteId::kCount); ++i) {
    const SpriteId id = static_cast<SpriteId>(i);
    EXPECT_EQ(FindSprite(SpriteName(id)), id) << SpriteName(id);
  }
  for (int type = 0; type <= 8; ++type)
    EXPECT_EQ(MeshName(PipeBodyMesh(type)), "pipe" + std::to_string(type));
  EXPECT_EQ(PipeBodyMesh(9), MeshId::kNone);
}

TEST(DrawNamesTest, AnUnknownNameIsReportedOnceAndDrawsAsNothing) {
  LogRecorder log;
  MeshRenderer mesh;
  mesh.mesh = "pipe3_frontt";
  SpriteRenderer sprite;
  sprite.sprite = "pipe3_frontt";  // the same spelling in the other table is its own report
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(mesh.mesh_id(), MeshId::kNone);
    EXPECT_EQ(sprite.sprite_id(), SpriteId::kNone);
  }
  EXPECT_EQ(FindMesh("pipe3_frontt"), MeshId::kNone) << "looked up again elsewhere";
  EXPECT_EQ(log.Count("Unknown mesh name \"pipe3_frontt\": drawn as nothing"), 1);
  EXPECT_EQ(log.Count("Unknown sprite name \"pipe3_frontt\": drawn as nothing"), 1);

  mesh.mesh = "pipe3_front";  // corrected in the scene: found from then on
  EXPECT_EQ(mesh.mesh_id(), MeshId::kPipe3Front);
  EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
}  // namespace engine
