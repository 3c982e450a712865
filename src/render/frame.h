// One picture of the scene as plain data: the camera transform and one sorted triangle list.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/scene.h"

namespace render {

// How a triangle's fragments are coloured.
enum class FillShape : int {
  kSolid = 0,      // the vertex colour
  kWaterDisc = 1,  // an anti-aliased disc inside the quad, lit from the top left
  kFlatDisc = 2,   // an anti-aliased disc, or a ring when `inner` > 0
};

struct Vertex {
  float x = 0, y = 0;  // world units on the board plane
  float u = 0, v = 0;  // inside a disc's quad: -1 .. 1 across its radius
  float depth = 0;     // normalised device depth: later draws are nearer
  float shape = 0;     // FillShape
  float inner = 0;     // ring: inner radius over outer radius
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Frame {
  bool has_camera = false;                   // without one only the background is drawn
  std::array<float, 16> view_projection{};   // column-major, board plane to clip space
  std::vector<Vertex> vertices;              // triangles, in drawing order
};

// Walks the active objects of `scene` and lays out what its "Main Camera" sees in a picture of
// width x height pixels: the panel behind the pieces, the piece bodies (mesh order 0), the
// water particles, the front covers (orders 2 and up), then interface sprites. Each layer of a
// mesh and each sprite gets its own depth, nearer than everything before it, so a depth test
// that passes only on strictly nearer fragments keeps overlapping triangles of one layer from
// blending twice. Reuses `frame`'s storage.
void BuildFrame(engine::Scene& scene, int width, int height, Frame* frame);

}  // namespace render
