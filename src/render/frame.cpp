// Draw ordering and CPU tessellation of one picture of the render list.
#include "render/frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/device.h"
#include "render/palette.h"
#include "render/pipe_shapes.h"

namespace render {
namespace {

using engine::Color;
using engine::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;

// The panel reaches this far past the outer cells, with corners of this radius (world units).
constexpr float kPanelMargin = 0.25f;
constexpr float kPanelCorner = 0.45f;
// Depth step between two draws: two units of a 16-bit depth buffer, so even the smallest
// buffer a browser may give keeps them apart; 32767 draws fit, far more than 1500 particles
// and a full board of pieces.
constexpr float kDepthStep = 2.0f / 32768.0f;
// Discs smaller than this many pixels across their radius are not drawn: a shrinking particle
// is gone to the eye well before the game switches it off.
constexpr float kSmallestDiscPixels = 0.3f;
// Meshes of this order and up are covers, drawn over the water.
constexpr int kFirstCoverOrder = 2;

// Rounds to the nearest byte (for values in range, the same as lround, without its call).
std::uint8_t Channel(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

struct Packed {
  std::uint8_t r, g, b, a;
};
Packed Pack(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

class Writer {
 public:
  // Starts writing into `out`; the depth keeps running from list to list.
  void Into(std::vector<Vertex>* out) { out_ = out; }
  // Continues from `depth`, the nearest draw so far.
  void StartAt(float depth) { depth_ = reserved_ = current_ = depth; }
  float depth() const { return depth_; }
  std::size_t size() const { return out_->size(); }
  // The vertices written since `start`, into `out`.
  void CopyFrom(std::size_t start, std::vector<Vertex>* out) const {
    out->assign(out_->begin() + static_cast<std::ptrdiff_t>(start), out_->end());
  }
  // Vertices laid out before at this same depth, as the `draws` draws they were then.
  void Append(const std::vector<Vertex>& vertices, std::size_t draws) {
    out_->insert(out_->end(), vertices.begin(), vertices.end());
    Reserve(static_cast<int>(draws));
  }
  // Starts a new draw, nearer than all before it.
  void NextDraw() { current_ = depth_ = Step(depth_, 1); }
  // Sets aside `count` draws nearer than all before; Use(k) then draws as the k-th of them
  // (0 the farthest), in any order.
  void Reserve(int count) {
    reserved_ = depth_;
    depth_ = Step(depth_, count);
  }
  void Use(int k) { current_ = Step(reserved_, k + 1); }

  void Solid(Vec2 p, Color c) { Push(p, {0, 0}, FillShape::kSolid, 0, c); }
  // The same with the colour already in bytes: a mesh layer packs its colour once.
  void Solid(Vec2 p, Packed c) { Push(p, {0, 0}, FillShape::kSolid, 0, c); }

  void Triangle(Vec2 p, Vec2 q, Vec2 r, Color c) {
    Solid(p, c);
    Solid(q, c);
    Solid(r, c);
  }

  void Quad(Vec2 p, Vec2 q, Vec2 r, Vec2 s, Color c) {
    Triangle(p, q, r, c);
    Triangle(p, r, s, c);
  }

  void Rect(float x0, float y0, float x1, float y1, Color c) {
    Quad({x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, c);
  }

  // A disc of `radius` around `centre` in a quad `pad` wider on each side, so the edge's
  // anti-aliasing is not cut off by the quad.
  void Disc(Vec2 centre, float radius, float pad, FillShape shape, float inner, Color c) {
    const float e = (radius + pad) / radius;  // quad half size in disc radii
    const float h = radius + pad;
    static constexpr Vec2 kCorners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int k : kOrder) Push(centre + kCorners[k] * h, kCorners[k] * e, shape, inner, c);
  }

  // An arc of a ring between two angles (radians, counter-clockwise from +x).
  void Arc(Vec2 centre, float inner, float outer, float from, float to, Color c) {
    const int n = std::max(2, static_cast<int>(std::ceil(std::fabs(to - from) / (2 * kPi) * 72)));
    const Packed packed = Pack(c);
    // Each segment's direction is the last one turned by the same small angle.
    const float step = (to - from) / static_cast<float>(n);
    const float cs = std::cos(step), sn = std::sin(step);
    Vec2 da{std::cos(from), std::sin(from)};
    for (int i = 1; i <= n; ++i) {
      const Vec2 db{da.x * cs - da.y * sn, da.x * sn + da.y * cs};
      const Vec2 p = centre + da * inner, q = centre + da * outer, r = centre + db * outer,
                 t = centre + db * inner;
      for (Vec2 v : {p, q, r, p, r, t}) Solid(v, packed);
      da = db;
    }
  }

 private:
  void Push(Vec2 p, Vec2 uv, FillShape shape, float inner, Color c) {
    Push(p, uv, shape, inner, Pack(c));
  }
  void Push(Vec2 p, Vec2 uv, FillShape shape, float inner, Packed c) {
    Vertex v;
    v.x = p.x;
    v.y = p.y;
    v.u = uv.x;
    v.v = uv.y;
    v.depth = current_;
    v.shape = static_cast<float>(shape);
    v.inner = inner;
    v.r = c.r;
    v.g = c.g;
    v.b = c.b;
    v.a = c.a;
    out_->push_back(v);
  }

  static float Step(float depth, int count) {
    return std::max(depth - kDepthStep * static_cast<float>(count), -1.0f + kDepthStep);
  }

  std::vector<Vertex>* out_ = nullptr;
  float depth_ = 1.0f;     // the nearest draw so far
  float reserved_ = 1.0f;  // just beyond the draws set aside by Reserve
  float current_ = 1.0f;   // depth of the vertices being written
};

void AddPanel(const engine::RenderList& list, Writer* w) {
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const engine::MeshDraw& m : list.meshes) {
    const MeshShape* shape = FindMeshShape(m.mesh);
    if (!shape || !shape->body) continue;
    const float half = kHalfCell * std::max(std::abs(m.scale.x), std::abs(m.scale.y));
    const float ax = m.position.x - half, bx = m.position.x + half;
    const float ay = m.position.y - half, by = m.position.y + half;
    if (!any) {
      x0 = ax, x1 = bx, y0 = ay, y1 = by;
      any = true;
    }
    x0 = std::min(x0, ax), x1 = std::max(x1, bx), y0 = std::min(y0, ay), y1 = std::max(y1, by);
  }
  if (!any) return;
  const engine::Color panel = BoardPanel(engine::Device::info().light_theme);
  x0 -= kPanelMargin, y0 -= kPanelMargin, x1 += kPanelMargin, y1 += kPanelMargin;
  const float r = kPanelCorner;
  w->NextDraw();
  w->Rect(x0 + r, y0, x1 - r, y1, panel);
  w->Rect(x0, y0 + r, x0 + r, y1 - r, panel);
  w->Rect(x1 - r, y0 + r, x1, y1 - r, panel);
  const Vec2 corners[4] = {{x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}, {x1 - r, y0 + r}};
  constexpr int kSteps = 12;
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i < kSteps; ++i) {
      const float t0 = (static_cast<float>(c) + static_cast<float>(i) / kSteps) * kPi / 2;
      const float t1 = (static_cast<float>(c) + static_cast<float>(i + 1) / kSteps) * kPi / 2;
      w->Triangle(corners[c], corners[c] + Vec2{std::cos(t0), std::sin(t0)} * r,
                  corners[c] + Vec2{std::cos(t1), std::sin(t1)} * r, panel);
    }
  }
}

bool Same(const engine::MeshDraw& a, const engine::MeshDraw& b);

// A soft shadow under every body, down and to the right, as if lit from the top left: the
// outline layer moved by `kShadowOffset`. All shadows share one depth, so where two overlap the
// panel darkens once. Laid out again only when a body moves or turns.
constexpr Vec2 kShadowOffset{0.05f, -0.08f};  // world units
constexpr Color kShadow{0.02f, 0.03f, 0.05f, 0.35f};

void AddShadows(const engine::RenderList& list, Frame* frame, Writer* w) {
  w->NextDraw();
  std::size_t k = 0;
  for (const engine::MeshDraw& m : list.meshes) {
    const MeshShape* shape = FindMeshShape(m.mesh);
    if (!shape || !shape->body || shape->layers.empty() || m.order >= kFirstCoverOrder) continue;
    if (frame->shadow_cache.size() <= k) frame->shadow_cache.resize(k + 1);
    Frame::CachedMesh& cached = frame->shadow_cache[k++];
    const engine::MeshDraw key{m.mesh, m.position, m.rotation, m.scale, {}, m.order};
    if (cached.depth == w->depth() && !cached.vertices.empty() && Same(cached.draw, key)) {
      w->Append(cached.vertices, 0);
      continue;
    }
    const std::size_t start = w->size();
    const float c = std::cos(m.rotation), s = std::sin(m.rotation);
    const Packed color = Pack(kShadow);
    for (std::size_t layer = 0; layer < shape->layers.size(); layer += 3) {
      for (Vec2 p : shape->layers[layer].triangles) {
        const float x = p.x * m.scale.x, y = p.y * m.scale.y;
        w->Solid(m.position + kShadowOffset + Vec2{c * x - s * y, s * x + c * y}, color);
      }
    }
    cached.draw = key;
    cached.depth = w->depth();
    w->CopyFrom(start, &cached.vertices);
  }
}

// Layers are written top first, each behind the ones already written: with the strict depth
// test every pixel of the mesh takes the colour of its top layer once, so a fading cover is one
// even sheet of its alpha and never shows the layers under its top one.
void AddMesh(const engine::MeshDraw& m, const MeshShape& shape, Writer* w) {
  if (m.color.a <= 0) return;  // a cleared cover
  const float c = std::cos(m.rotation), s = std::sin(m.rotation);
  const auto& layers = shape.layers;
  w->Reserve(static_cast<int>(layers.size()));
  for (std::size_t k = layers.size(); k-- > 0;) {
    const ShapeLayer& layer = layers[k];
    w->Use(static_cast<int>(k));
    const Packed color = Pack(Multiply(m.color, layer.tint));
    for (Vec2 p : layer.triangles) {
      const float x = p.x * m.scale.x, y = p.y * m.scale.y;
      w->Solid(m.position + Vec2{c * x - s * y, s * x + c * y}, color);
    }
  }
}

bool Same(const engine::MeshDraw& a, const engine::MeshDraw& b) {
  return a.mesh == b.mesh && a.position == b.position && a.rotation == b.rotation &&
         a.scale == b.scale && a.color.r == b.color.r && a.color.g == b.color.g &&
         a.color.b == b.color.b && a.color.a == b.color.a && a.order == b.order;
}

// AddMesh through the frame's cache: most pieces stand still, so most frames copy them.
void AddMeshCached(const engine::MeshDraw& m, const MeshShape& shape, std::size_t index,
                   Frame* frame, Writer* w) {
  if (frame->mesh_cache.size() <= index) frame->mesh_cache.resize(index + 1);
  Frame::CachedMesh& cached = frame->mesh_cache[index];
  const float depth = w->depth();
  if (!cached.vertices.empty() && cached.depth == depth && Same(cached.draw, m)) {
    w->Append(cached.vertices, shape.layers.size());
    return;
  }
  cached.channels_valid = false;
  const std::size_t start = w->size();
  AddMesh(m, shape, w);
  cached.draw = m;
  cached.depth = depth;
  w->CopyFrom(start, &cached.vertices);
}

// The inside of each channel of a body, at the depth being written, colour unused.
void AddChannels(const engine::MeshDraw& m, const MeshShape& shape, Writer* w) {
  const float c = std::cos(m.rotation), s = std::sin(m.rotation);
  for (const ShapeLayer& layer : shape.layers) {
    if (!layer.channel) continue;
    for (Vec2 p : layer.triangles) {
      const float x = p.x * m.scale.x, y = p.y * m.scale.y;
      w->Solid(m.position + Vec2{c * x - s * y, s * x + c * y}, Packed{0, 0, 0, 0});
    }
  }
}

// A source's spout: a disc of its water's colour with a darker rim and a light ring, so the
// source reads at a glance as where that colour comes from.
void AddSourceMark(const engine::SpriteDraw& s, float pad, Writer* w) {
  const Color water = WaterColor(static_cast<int>(s.value));
  const Color deep = Mix(water, {0.05f, 0.06f, 0.10f, 1}, 0.45f);
  w->NextDraw();
  w->Disc(s.position, s.size, pad, FillShape::kFlatDisc, 0, deep);
  w->NextDraw();
  w->Disc(s.position, s.size * 0.8f, pad, FillShape::kFlatDisc, 0, water);
  w->NextDraw();
  w->Disc(s.position, s.size * 0.62f, pad, FillShape::kFlatDisc, 0.8f,
          Mix(water, {1, 1, 1, 1}, 0.55f));
  w->NextDraw();
  w->Disc(s.position, s.size * 0.3f, pad, FillShape::kFlatDisc, 0, Mix(water, {1, 1, 1, 1}, 0.25f));
}

// A bowl's gauge: a ring inside the bowl that fills up from the bottom on both sides as the
// bowl fills, a notch where the bowl has enough to win, and a warm glow once it has.
void AddBowlGauge(const engine::SpriteDraw& s, Writer* w) {
  const float r = s.size, width = 0.075f * r / 0.82f;
  const float inner = r - width, outer = r;
  const float bottom = -kPi / 2;
  const bool enough = s.value >= s.target && s.target > 0;
  const Color track{0.06f, 0.07f, 0.09f, 0.55f};
  const Color fill =
      enough ? Color{1.0f, 0.82f, 0.28f, 1} : Multiply({0.92f, 0.96f, 1.0f, 0.95f}, s.color);
  w->NextDraw();
  w->Arc(s.position, inner, outer, 0, 2 * kPi, track);
  if (s.value > 0) {
    const float a = kPi * std::clamp(s.value, 0.0f, 1.0f);
    w->NextDraw();
    w->Arc(s.position, inner, outer, bottom - a, bottom + a, fill);
  }
  if (s.target > 0) {
    // The two marks of the share that wins: bold bars across the ring, reaching well inside and
    // outside it, with a dark edge so they read over the track, the fill and the water.
    const float t = kPi * s.target, half = 0.075f, edge = 0.035f;
    w->NextDraw();
    for (float side : {-1.0f, 1.0f}) {
      const float at = bottom + side * t;
      w->Arc(s.position, inner - width * 1.9f, outer + width * 1.3f, at - half - edge,
             at + half + edge, Color{0.08f, 0.09f, 0.12f, 0.9f});
    }
    w->NextDraw();
    for (float side : {-1.0f, 1.0f}) {
      const float at = bottom + side * t;
      w->Arc(s.position, inner - width * 1.6f, outer + width * 1.0f, at - half, at + half,
             enough ? Color{1, 1, 1, 1} : Color{1.0f, 0.82f, 0.28f, 1});
    }
  }
}

// The tutorial hand: a fingertip that presses (smaller and darker as it goes down) and sends a
// ring out where it touches.
void AddHand(const engine::SpriteDraw& s, const SpriteLook& look, float pad, Writer* w) {
  const float press = std::clamp(s.value, 0.0f, 1.0f);
  const float r = s.size * (1.0f - 0.18f * press);
  const Vec2 at = s.position + Vec2{0.10f, -0.10f} * (s.size * (1 - press));
  const float phase = s.target;  // 0 .. 1 through the press
  if (phase > 0.5f) {
    const float t = (phase - 0.5f) / 0.5f;
    const float ring = s.size * (0.8f + 1.2f * t);
    w->NextDraw();
    w->Disc(s.position, ring, pad, FillShape::kFlatDisc, (ring - 0.05f * s.size / 0.34f) / ring,
            {1, 1, 1, 0.7f * (1 - t)});
  }
  // The shadow under the finger shrinks as it lifts.
  w->NextDraw();
  w->Disc(s.position + Vec2{0.05f, -0.07f} * s.size, r * 1.02f, pad, FillShape::kFlatDisc, 0,
          {0, 0, 0, 0.25f + 0.15f * press});
  const Color fill = Mix(look.fill, {0.82f, 0.86f, 0.92f, look.fill.a}, press * 0.5f);
  const float outline = look.outline_width * r;
  w->NextDraw();
  w->Disc(at, r - outline * 0.5f, pad, FillShape::kFlatDisc, 0, fill);
  w->NextDraw();
  w->Disc(at, r, pad, FillShape::kFlatDisc, (r - outline) / r, look.outline);
}

// A confetti flake: a small card turning in the plane and flipping (its width follows the
// cosine of its flip phase).
void AddConfetti(const engine::SpriteDraw& s, Writer* w) {
  const float flip = std::cos(2 * kPi * s.value);
  const float hx = s.size * 0.5f * std::max(std::fabs(flip), 0.15f), hy = s.size * 0.28f;
  const Vec2 ax{std::cos(s.rotation), std::sin(s.rotation)}, ay{-ax.y, ax.x};
  const Color c = Mix(s.color, {s.color.r * 0.7f, s.color.g * 0.7f, s.color.b * 0.7f, s.color.a},
                      flip < 0 ? 1.0f : 0.0f);
  w->NextDraw();
  w->Quad(s.position - ax * hx - ay * hy, s.position + ax * hx - ay * hy,
          s.position + ax * hx + ay * hy, s.position - ax * hx + ay * hy, c);
}

void AddSprite(const engine::SpriteDraw& s, float world_per_pixel, Writer* w) {
  if (s.size < kSmallestDiscPixels * world_per_pixel) return;
  const float pad = 1.5f * world_per_pixel;
  switch (s.effect) {
    case engine::SpriteEffect::kSourceMark:
      AddSourceMark(s, pad, w);
      return;
    case engine::SpriteEffect::kBowlGauge:
      AddBowlGauge(s, w);
      return;
    case engine::SpriteEffect::kConfetti:
      AddConfetti(s, w);
      return;
    default:
      break;
  }
  const std::optional<SpriteLook> look = FindSpriteLook(s.sprite);
  if (!look) return;
  if (s.effect == engine::SpriteEffect::kPress) {
    AddHand(s, *look, pad, w);
    return;
  }
  const float radius = look->radius * s.size;
  const float outline = look->outline_width * radius;
  w->NextDraw();
  w->Disc(s.position, radius - outline * 0.5f, pad, FillShape::kFlatDisc, 0,
          Multiply(look->fill, s.color));
  if (outline > 0) {
    w->NextDraw();
    w->Disc(s.position, radius, pad, FillShape::kFlatDisc, (radius - outline) / radius,
            Multiply(look->outline, s.color));
  }
}

void AddWater(const engine::RenderList& list, bool field, float world_per_pixel, Writer* w) {
  const float pad = 1.5f * world_per_pixel;
  const float smallest = kSmallestDiscPixels * world_per_pixel;
  for (const engine::WaterDraw& p : list.water) {
    if (p.radius < smallest) continue;
    const Color c = WaterColor(p.kind);
    if (field) {
      // No depth: the sprites add up in the texture in any order.
      w->Disc(p.position, p.radius * kFieldReach, 0, FillShape::kWaterField, 0, c);
    } else {
      w->NextDraw();
      w->Disc(p.position, p.radius, pad, FillShape::kWaterDisc, 0, c);
    }
  }
}

}  // namespace

void BuildWater(const engine::RenderList& list, bool field, Frame* frame) {
  frame->water.clear();
  if (!frame->has_camera) return;
  Writer w;
  w.Into(&frame->water);
  w.StartAt(frame->water_depth);
  AddWater(list, field, frame->world_per_pixel, &w);
}

void BuildFrame(const engine::RenderList& list, const View& view, int width, int height,
                Frame* frame) {
  frame->under.clear();
  frame->channels.clear();
  frame->water.clear();
  frame->over.clear();
  frame->has_camera = false;
  if (width <= 0 || height <= 0) return;
  const float distance = -view.eye.z;  // to the board plane z = 0, along the viewing axis +z
  if (!(distance > 0)) return;
  const float t = std::tan(view.field_of_view * 0.5f * kPi / 180.0f);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  if (!(t > 0) || !std::isfinite(t)) return;

  // clip.x = (x - eye.x) / (t aspect), clip.y = (y - eye.y) / t, clip.w = z - eye.z; the depth
  // of each vertex is set apart from the camera, by the draw order.
  auto& m = frame->view_projection;
  m.fill(0);
  m[0] = 1 / (t * aspect);
  m[5] = 1 / t;
  m[11] = 1;
  m[12] = -view.eye.x / (t * aspect);
  m[13] = -view.eye.y / t;
  m[15] = -view.eye.z;
  frame->has_camera = true;
  const float world_per_pixel = 2 * distance * t / static_cast<float>(height);
  frame->world_per_pixel = world_per_pixel;

  // Meshes by order (bodies first), the list's order kept among equals.
  std::vector<int>& order = frame->order;
  order.clear();
  for (int i = 0; i < static_cast<int>(list.meshes.size()); ++i) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return list.meshes[static_cast<std::size_t>(a)].order <
           list.meshes[static_cast<std::size_t>(b)].order;
  });

  Writer w;
  w.Into(&frame->under);
  AddPanel(list, &w);
  AddShadows(list, frame, &w);
  std::size_t next = 0;
  for (; next < order.size(); ++next) {
    const engine::MeshDraw& mesh = list.meshes[static_cast<std::size_t>(order[next])];
    if (mesh.order >= kFirstCoverOrder) break;
    if (const MeshShape* shape = FindMeshShape(mesh.mesh))
      AddMeshCached(mesh, *shape, next, frame, &w);
  }
  for (const engine::SpriteDraw& s : list.sprites) {
    if (s.order < 0) AddSprite(s, world_per_pixel, &w);
  }

  // The channels' insides at one depth nearer than all of the board so far.
  w.Into(&frame->channels);
  w.NextDraw();
  frame->channel_depth = w.depth();
  for (std::size_t i = 0; i < order.size(); ++i) {
    const engine::MeshDraw& mesh = list.meshes[static_cast<std::size_t>(order[i])];
    if (mesh.order >= kFirstCoverOrder) break;
    const MeshShape* shape = FindMeshShape(mesh.mesh);
    if (!shape || !shape->body) continue;
    // Cached beside the mesh's own vertices (AddMeshCached has just checked it is unchanged).
    Frame::CachedMesh& cached = frame->mesh_cache[i];
    if (cached.channels_depth != frame->channel_depth || cached.channels.empty() ||
        !cached.channels_valid) {
      const std::size_t start = w.size();
      AddChannels(mesh, *shape, &w);
      w.CopyFrom(start, &cached.channels);
      cached.channels_depth = frame->channel_depth;
      cached.channels_valid = true;
    } else {
      w.Append(cached.channels, 0);
    }
  }

  // Depths for the water, drawn by BuildWater once the water camera has chosen its target.
  frame->water_depth = w.depth();
  w.Reserve(kMaxWaterDraws);

  w.Into(&frame->over);
  for (; next < order.size(); ++next) {
    const engine::MeshDraw& mesh = list.meshes[static_cast<std::size_t>(order[next])];
    if (const MeshShape* shape = FindMeshShape(mesh.mesh))
      AddMeshCached(mesh, *shape, next, frame, &w);
  }
  order.clear();
  for (int i = 0; i < static_cast<int>(list.sprites.size()); ++i) {
    if (list.sprites[static_cast<std::size_t>(i)].order >= 0) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return list.sprites[static_cast<std::size_t>(a)].order <
           list.sprites[static_cast<std::size_t>(b)].order;
  });
  for (int i : order) AddSprite(list.sprites[static_cast<std::size_t>(i)], world_per_pixel, &w);
}

}  // namespace render
