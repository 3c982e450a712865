// The pipe pieces built from bars, rings and discs, tessellated once into triangle layers.
#include "render/pipe_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

namespace render {
namespace {

using engine::Color;
using engine::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;
// Triangles per full turn of a disc or ring; at 1920 pixels of height a bowl edge stays within
// a tenth of a pixel of the true circle.
constexpr int kSegmentsPerTurn = 96;

// One part of a channel. Growing a part by g widens it by g on every side that is a wall but
// keeps its ends where they are, so the walls of a channel stop at the cell edge exactly where
// the neighbour's channel begins.
struct Part {
  enum class Kind { kBar, kRing, kDisc } kind;
  Vec2 a;          // bar: one end; ring and disc: the centre
  Vec2 b;          // bar: the other end
  float r0 = 0;    // bar: half width; ring: inner radius; disc: radius
  float r1 = 0;    // ring: outer radius
  float from = 0;  // ring: start and end angles, radians counter-clockwise from +x
  float to = 0;
};

using Channel = std::vector<Part>;  // the parts of one pipe, one connected water way

Part Bar(Vec2 a, Vec2 b) { return {Part::Kind::kBar, a, b, kChannelHalfWidth, 0, 0, 0}; }

// The quarter ring around `corner` between the two edges that meet there; `from` is the angle
// of the first of them, seen from the corner.
Part Bend(Vec2 corner, float from_degrees) {
  float from = from_degrees * kPi / 180.0f;
  return {Part::Kind::kRing, corner, {}, kBendInnerRadius, kBendOuterRadius, from, from + kPi / 2};
}

Part Disc(float radius) { return {Part::Kind::kDisc, {0, 0}, {}, radius, 0, 0, 0}; }

void AddTriangle(std::vector<Vec2>* out, Vec2 p, Vec2 q, Vec2 r) {
  out->push_back(p);
  out->push_back(q);
  out->push_back(r);
}

void AddQuad(std::vector<Vec2>* out, Vec2 p, Vec2 q, Vec2 r, Vec2 s) {
  AddTriangle(out, p, q, r);
  AddTriangle(out, p, r, s);
}

void Tessellate(const Part& part, float grow, std::vector<Vec2>* out) {
  switch (part.kind) {
    case Part::Kind::kBar: {
      Vec2 d = part.b - part.a;
      d = d / d.Magnitude();
      Vec2 n = Vec2{-d.y, d.x} * (part.r0 + grow);
      AddQuad(out, part.a + n, part.b + n, part.b - n, part.a - n);
      break;
    }
    case Part::Kind::kRing: {
      float inner = std::max(part.r0 - grow, 0.0f), outer = part.r1 + grow;
      float span = part.to - part.from;
      int n = std::max(4, static_cast<int>(std::ceil(span / (2 * kPi) * kSegmentsPerTurn)));
      auto at = [&](int i, float r) {
        float t = part.from + span * static_cast<float>(i) / static_cast<float>(n);
        return part.a + Vec2{std::cos(t), std::sin(t)} * r;
      };
      for (int i = 0; i < n; ++i)
        AddQuad(out, at(i, inner), at(i, outer), at(i + 1, outer), at(i + 1, inner));
      break;
    }
    case Part::Kind::kDisc: {
      float r = part.r0 + grow;
      auto at = [&](int i) {
        float t = 2 * kPi * static_cast<float>(i) / kSegmentsPerTurn;
        return part.a + Vec2{std::cos(t), std::sin(t)} * r;
      };
      for (int i = 0; i < kSegmentsPerTurn; ++i) AddTriangle(out, part.a, at(i), at(i + 1));
      break;
    }
  }
}

ShapeLayer Layer(const Channel& channel, float grow, Color tint) {
  ShapeLayer layer{tint, {}};
  for (const Part& part : channel) Tessellate(part, grow, &layer.triangles);
  return layer;
}

// How a body is shaded: its channel interior, the wall band around it and the outline around
// that, each a factor on the renderer's colour.
struct BodyLook {
  Color interior;
  Color wall;
  Color outline;
};

constexpr BodyLook kMetal{{1, 1, 1, 1}, {0.50f, 0.52f, 0.56f, 1}, {0.13f, 0.14f, 0.16f, 1}};
// The second kind of straight is smoked glass: a grey-violet inside, darker than any pipe and
// far from every water's colour (a pale blue inside read as a pipe full of water), and a
// violet rim.
constexpr BodyLook kGlass{
    {0.74f, 0.70f, 0.86f, 1}, {0.44f, 0.38f, 0.62f, 1}, {0.12f, 0.10f, 0.20f, 1}};

// Each channel is drawn whole (outline, wall, inside) before the next, so the second pipe of a
// crossing passes over the first; the parts of one channel merge into one water way.
MeshShape Body(const std::vector<Channel>& channels, const BodyLook& look) {
  MeshShape shape;
  shape.body = true;
  for (const Channel& channel : channels) {
    shape.layers.push_back(Layer(channel, kWallWidth + kOutlineWidth, look.outline));
    shape.layers.push_back(Layer(channel, kWallWidth, look.wall));
    shape.layers.push_back(Layer(channel, 0, look.interior));
    shape.layers.back().channel = true;
  }
  return shape;
}

// A cover is the channel with a slightly darker rim along its walls (never across its open ends
// or where its parts meet), so the second pipe of a crossing shows its sides over the first.
constexpr float kCoverRim = 0.06f;

MeshShape Cover(const Channel& channel) {
  MeshShape shape;
  shape.layers.push_back(Layer(channel, 0, {0.84f, 0.86f, 0.90f, 1}));
  shape.layers.push_back(Layer(channel, -kCoverRim, {1, 1, 1, 1}));
  return shape;
}

// The covers of double bends and four-way crosses never fade away, so they are frosted: the
// water inside stays visible through them.
MeshShape FrostedCover(const Channel& channel) {
  MeshShape shape;
  shape.layers.push_back(Layer(channel, 0, {0.84f, 0.86f, 0.90f, 0.45f}));
  shape.layers.push_back(Layer(channel, -kCoverRim, {1, 1, 1, 0.22f}));
  return shape;
}

// Glass lets the water show through, tinted, with two streaks of light along the tube.
MeshShape GlassCover(const Channel& channel) {
  MeshShape shape;
  shape.layers.push_back(Layer(channel, 0, {0.45f, 0.70f, 0.80f, 0.7f}));
  shape.layers.push_back(Layer(channel, -kCoverRim, {0.72f, 0.93f, 1.0f, 0.5f}));
  ShapeLayer streaks{{1, 1, 1, 0.65f}, {}};
  Part upper{Part::Kind::kBar, {-kHalfCell, 0.16f}, {kHalfCell, 0.16f}, 0.035f, 0, 0, 0};
  Part lower{Part::Kind::kBar, {-kHalfCell, -0.2f}, {kHalfCell, -0.2f}, 0.015f, 0, 0, 0};
  Tessellate(upper, 0, &streaks.triangles);
  Tessellate(lower, 0, &streaks.triangles);
  shape.layers.push_back(std::move(streaks));
  return shape;
}

std::map<std::string, MeshShape, std::less<>> BuildShapes() {
  const Vec2 left{-kHalfCell, 0}, right{kHalfCell, 0}, top{0, kHalfCell}, bottom{0, -kHalfCell};
  const Vec2 centre{0, 0};
  const Channel source{Disc(kSourceBowlRadius), Bar(left, centre)};
  const Channel destination{Disc(kDestinationBowlRadius), Bar(left, centre)};
  // A bowl's cover hides only its inlet: the water resting in the bowl stays in view.
  const Channel inlet{Bar(left, {-kDestinationBowlRadius + 0.05f, 0})};
  const Channel bend{Bend({-kHalfCell, kHalfCell}, -90)};        // left and top
  const Channel second_bend{Bend({kHalfCell, -kHalfCell}, 90)};  // right and bottom
  const Channel horizontal{Bar(left, right)};
  const Channel vertical{Bar(bottom, top)};
  const Channel junction{Bar(bottom, top), Bar(left, centre)};  // left, top and bottom
  const Channel cross{Bar(left, right), Bar(bottom, top)};

  std::map<std::string, MeshShape, std::less<>> shapes;
  shapes["pipe0"] = Body({source}, kMetal);
  shapes["pipe0_front"] = Cover(source);
  shapes["pipe1"] = Body({destination}, kMetal);
  shapes["pipe1_front"] = Cover(inlet);
  shapes["pipe2"] = Body({bend}, kMetal);
  shapes["pipe2_front"] = Cover(bend);
  shapes["pipe3"] = Body({horizontal}, kMetal);
  shapes["pipe3_front"] = Cover(horizontal);
  shapes["pipe4"] = Body({horizontal, vertical}, kMetal);
  shapes["pipe4_front1"] = Cover(horizontal);
  shapes["pipe4_front2"] = Cover(vertical);
  shapes["pipe5"] = Body({bend, second_bend}, kMetal);
  shapes["pipe5_front1"] = FrostedCover(bend);
  shapes["pipe5_front2"] = FrostedCover(second_bend);
  shapes["pipe6"] = Body({horizontal}, kGlass);
  shapes["pipe6_front"] = GlassCover(horizontal);
  shapes["pipe7"] = Body({junction}, kMetal);
  shapes["pipe7_front"] = Cover(junction);
  shapes["pipe8"] = Body({cross}, kMetal);
  shapes["pipe8_front"] = FrostedCover(cross);
  return shapes;
}

}  // namespace

const MeshShape* FindMeshShape(std::string_view mesh) {
  static const std::map<std::string, MeshShape, std::less<>> shapes = BuildShapes();
  auto it = shapes.find(mesh);
  return it == shapes.end() ? nullptr : &it->second;
}

const MeshShape* FindMeshShape(engine::MeshId mesh) {
  static const auto by_id = [] {
    std::array<const MeshShape*, static_cast<std::size_t>(engine::MeshId::kCount)> table{};
    for (std::size_t i = 1; i < table.size(); ++i) {
      table[i] = FindMeshShape(engine::MeshName(static_cast<engine::MeshId>(i)));
    }
    return table;
  }();
  const auto i = static_cast<std::size_t>(mesh);
  return i < by_id.size() ? by_id[i] : nullptr;
}

}  // namespace render
