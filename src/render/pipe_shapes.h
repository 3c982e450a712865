// Procedural geometry of the pipe pieces: flat triangle layers in a piece's local frame.
#pragma once

#include <string_view>
#include <vector>

#include "engine/draw_names.h"
#include "engine/vec.h"

namespace render {

// Sizes of a piece in its local frame, world units. The cell is centred on the piece; the
// openings of every channel are centred on the edge midpoints.
inline constexpr float kHalfCell = 1.25f;
inline constexpr float kChannelHalfWidth = 0.3f;
inline constexpr float kBendInnerRadius = 0.95f;  // around the corner between the open sides
inline constexpr float kBendOuterRadius = 1.55f;
inline constexpr float kSourceBowlRadius = 0.7f;
inline constexpr float kDestinationBowlRadius = 0.96f;
// Drawn around every channel, outside it: the wall band and its dark outline.
inline constexpr float kWallWidth = 0.1f;
inline constexpr float kOutlineWidth = 0.04f;

// One flat layer: triangles (three corners each) in the local frame at rotation 0, and the
// factor the renderer's colour is multiplied by, alpha included.
struct ShapeLayer {
  engine::Color tint;
  std::vector<engine::Vec2> triangles;
  bool channel = false;  // the inside of a body's channel: where its water may show
};

// A mesh is its layers, later ones over earlier ones. Every pixel of a mesh is coloured once, by
// its top layer: a translucent mesh is one even sheet, without darker seams where its parts
// overlap and without its lower layers showing through.
struct MeshShape {
  std::vector<ShapeLayer> layers;
  bool body = false;  // the turning part of a piece, as opposed to a front cover
};

// The shape of a mesh of the game's set: "pipe0" .. "pipe8" (the bodies), "pipeN_front",
// "pipe4_front1", "pipe4_front2", "pipe5_front1", "pipe5_front2" (the covers). nullptr for any
// other name. Built once; the pointer stays valid for the whole run.
const MeshShape* FindMeshShape(std::string_view mesh);

// The same by id of the name table; nullptr for kNone.
const MeshShape* FindMeshShape(engine::MeshId mesh);

}  // namespace render
