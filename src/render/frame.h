// One picture of the render list as plain data: the camera transform and sorted triangle lists.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render_list.h"
#include "engine/vec.h"

namespace render {

// How a triangle's fragments are coloured.
enum class FillShape : int {
  kSolid = 0,       // the vertex colour
  kWaterDisc = 1,   // an anti-aliased disc lit from the top left: water without the cut-out pass
  kFlatDisc = 2,    // an anti-aliased disc, or a ring when `inner` > 0
  kWaterField = 3,  // a soft radial sprite added into the water texture
};

struct Vertex {
  float x = 0, y = 0;  // world units on the board plane
  float u = 0, v = 0;  // inside a disc's quad: -1 .. 1 across its radius
  float depth = 0;     // normalised device depth: later draws are nearer
  float shape = 0;     // FillShape
  float inner = 0;     // ring: inner radius over outer radius
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Draws at most this many water particles: their depths are set aside whatever the count, so
// the draws after the water keep their depths from frame to frame.
inline constexpr int kMaxWaterDraws = 4096;

// Where the camera looks from: the eye above the board plane z = 0, looking along +z.
struct View {
  engine::Vec3 eye;
  float field_of_view = 60;  // vertical, degrees
};

// The water field: each particle adds (kind colour x f, f) with f = weight x (1 - d^2)^2 over a
// disc of `kFieldReach` times its radius; the cut-out pass keeps where the sum passes
// `kFieldThreshold`, which for one lone particle is a disc of `kFieldLoneRadius` times its
// radius. The wide reach lets neighbours merge into one smooth surface; the lone disc a little
// inside the particle keeps that surface from bulging past the channel walls.
inline constexpr float kFieldReach = 2.0f;
inline constexpr float kFieldLoneRadius = 0.7f;
inline constexpr float kFieldWeight = 0.25f;
inline constexpr float kFieldThreshold =
    kFieldWeight * (1 - (kFieldLoneRadius / kFieldReach) * (kFieldLoneRadius / kFieldReach)) *
    (1 - (kFieldLoneRadius / kFieldReach) * (kFieldLoneRadius / kFieldReach));

struct Frame {
  bool has_camera = false;                  // without one only the background is drawn
  std::array<float, 16> view_projection{};  // column-major, board plane to clip space
  float world_per_pixel = 0;
  std::vector<Vertex> under;     // the panel, the piece bodies and what lies under the water
  std::vector<Vertex> channels;  // the insides of the bodies' channels, all at `channel_depth`
  float channel_depth = 1;       // nearer than the whole board under the water
  std::vector<Vertex> water;     // field sprites, or plain discs (BuildWater)
  float water_depth = 1;         // the water's discs draw nearer than this
  std::vector<Vertex> over;      // the covers and the sprites over the board
  std::vector<int> order;        // scratch: meshes and sprites by drawing order
  // The vertices of each mesh as last laid out, in drawing order: a mesh that has not moved,
  // turned or changed colour since the last frame, at the same depth, is copied from here.
  struct CachedMesh {
    engine::MeshDraw draw;
    float depth = 0;
    std::vector<Vertex> vertices;
    std::vector<Vertex> channels;  // its channels' insides, at `channels_depth`
    float channels_depth = 0;
    bool channels_valid = false;
  };
  std::vector<CachedMesh> mesh_cache;
  std::vector<CachedMesh> shadow_cache;  // the bodies' shadows, in the list's order
};

// Lays out `list` as seen from `view` in a picture of width x height pixels: the panel behind
// the pieces, the bodies (mesh orders 0 and 1) and sprites of negative order, then the water,
// then the covers (orders 2 and up) and the other sprites by order. Each layer of a mesh and
// each sprite gets its own depth, nearer than everything before it, so a depth test that
// passes only on strictly nearer fragments keeps overlapping triangles of one layer from
// blending twice. The water's depths are set aside between the two. The channels' insides are
// listed once more at one depth of their own, nearer than the board under them: the cut-out
// pass draws the water over them alone. Reuses `frame`'s storage.
void BuildFrame(const engine::RenderList& list, const View& view, int width, int height,
                Frame* frame);

// The water of `list` into `frame->water`, after BuildFrame: soft field sprites for the water
// texture when `field`, else plain discs in the depths set aside for them.
void BuildWater(const engine::RenderList& list, bool field, Frame* frame);

}  // namespace render
