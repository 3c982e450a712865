// Scene walk, draw ordering and CPU tessellation of one picture.
#include "render/frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <tuple>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/render_components.h"
#include "render/palette.h"
#include "render/pipe_shapes.h"

namespace render {
namespace {

using engine::Color;
using engine::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;

// Drawing layers: meshes use their own order (0 bodies, 2 and 3 covers); water particles go
// between the bodies and the covers; interface sprites over the whole board.
constexpr float kParticleLayer = 1;
constexpr float kInterfaceLayer = 100;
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

struct Item {
  float layer = 0;
  bool sprite = false;
  float z = 0;  // world depth; among sprites of one layer the farther draws first
  const MeshShape* mesh = nullptr;
  SpriteLook look{};
  Vec2 position;
  float rotation = 0;  // radians, counter-clockwise
  Vec2 scale{1, 1};
  Color color;
};

Vec2 WorldScale(const engine::GameObject& object) {
  Vec2 s{1, 1};
  for (const engine::GameObject* o = &object; o; o = o->parent()) {
    s.x *= o->transform().scale.x;
    s.y *= o->transform().scale.y;
  }
  return s;
}

void Collect(const engine::GameObject& object, std::vector<Item>* items) {
  if (!object.active_self()) return;
  // Composed only for objects that draw: most objects of the scene draw nothing.
  auto place = [&object](Item& item) {
    engine::Vec3 world = object.WorldPosition();
    item.position = world.xy();
    item.z = world.z;
    item.rotation = object.WorldRotation() * kPi / 180.0f;
    item.scale = WorldScale(object);
  };
  for (const auto& component : object.components()) {
    if (auto* mesh = dynamic_cast<const engine::MeshRenderer*>(component.get())) {
      if (!mesh->enabled) continue;
      const MeshShape* shape = FindMeshShape(mesh->mesh);
      if (!shape) continue;
      Item item;
      item.layer = static_cast<float>(mesh->order);
      item.mesh = shape;
      item.color = mesh->DrawnColor();
      place(item);
      items->push_back(item);
    } else if (auto* sprite = dynamic_cast<const engine::SpriteRenderer*>(component.get())) {
      if (!sprite->enabled) continue;
      std::optional<SpriteLook> look = FindSpriteLook(sprite->sprite);
      if (!look) continue;
      Item item;
      item.sprite = true;
      item.layer = (look->kind == SpriteLook::Kind::kWater ? kParticleLayer : kInterfaceLayer) +
                   static_cast<float>(sprite->order) * 0.001f;
      item.look = *look;
      item.color = sprite->color;
      place(item);
      items->push_back(item);
    }
  }
  for (const auto& child : object.children()) Collect(*child, items);
}

std::uint8_t Channel(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

class Writer {
 public:
  explicit Writer(std::vector<Vertex>* out) : out_(out) {}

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

  void Triangle(Vec2 p, Vec2 q, Vec2 r, Color c) {
    Solid(p, c);
    Solid(q, c);
    Solid(r, c);
  }

  void Rect(float x0, float y0, float x1, float y1, Color c) {
    Triangle({x0, y0}, {x1, y0}, {x1, y1}, c);
    Triangle({x0, y0}, {x1, y1}, {x0, y1}, c);
  }

  // A disc of `radius` around `centre` in a quad `pad` wider on each side, so the edge's
  // anti-aliasing is not cut off by the quad.
  void Disc(Vec2 centre, float radius, float pad, FillShape shape, float inner, Color c) {
    float e = (radius + pad) / radius;  // quad half size in disc radii
    float h = radius + pad;
    Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int k : order) {
      Vec2 uv = corners[k] * e;
      Push(centre + corners[k] * h, uv, shape, inner, c);
    }
  }

 private:
  void Push(Vec2 p, Vec2 uv, FillShape shape, float inner, Color c) {
    Vertex v;
    v.x = p.x;
    v.y = p.y;
    v.u = uv.x;
    v.v = uv.y;
    v.depth = current_;
    v.shape = static_cast<float>(shape);
    v.inner = inner;
    v.r = Channel(c.r);
    v.g = Channel(c.g);
    v.b = Channel(c.b);
    v.a = Channel(c.a);
    out_->push_back(v);
  }

  static float Step(float depth, int count) {
    return std::max(depth - kDepthStep * static_cast<float>(count), -1.0f + kDepthStep);
  }

  std::vector<Vertex>* out_;
  float depth_ = 1.0f;     // the nearest draw so far
  float reserved_ = 1.0f;  // just beyond the draws set aside by Reserve
  float current_ = 1.0f;   // depth of the vertices being written
};

void AddPanel(const std::vector<Item>& items, Writer* w) {
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const Item& item : items) {
    if (item.sprite || !item.mesh->body) continue;
    float half = kHalfCell * std::max(std::abs(item.scale.x), std::abs(item.scale.y));
    float ax = item.position.x - half, bx = item.position.x + half;
    float ay = item.position.y - half, by = item.position.y + half;
    if (!any) {
      x0 = ax, x1 = bx, y0 = ay, y1 = by;
      any = true;
    }
    x0 = std::min(x0, ax), x1 = std::max(x1, bx), y0 = std::min(y0, ay), y1 = std::max(y1, by);
  }
  if (!any) return;
  x0 -= kPanelMargin, y0 -= kPanelMargin, x1 += kPanelMargin, y1 += kPanelMargin;
  const float r = kPanelCorner;
  w->NextDraw();
  w->Rect(x0 + r, y0, x1 - r, y1, kBoardPanel);
  w->Rect(x0, y0 + r, x0 + r, y1 - r, kBoardPanel);
  w->Rect(x1 - r, y0 + r, x1, y1 - r, kBoardPanel);
  const Vec2 corners[4] = {{x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}, {x1 - r, y0 + r}};
  constexpr int kSteps = 12;
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i < kSteps; ++i) {
      float t0 = (static_cast<float>(c) + static_cast<float>(i) / kSteps) * kPi / 2;
      float t1 = (static_cast<float>(c) + static_cast<float>(i + 1) / kSteps) * kPi / 2;
      w->Triangle(corners[c], corners[c] + Vec2{std::cos(t0), std::sin(t0)} * r,
                  corners[c] + Vec2{std::cos(t1), std::sin(t1)} * r, kBoardPanel);
    }
  }
}

// Layers are written top first, each behind the ones already written: with the strict depth
// test every pixel of the mesh takes the colour of its top layer once, so a fading cover is one
// even sheet of its alpha and never shows the layers under its top one.
void AddMesh(const Item& item, Writer* w) {
  const float c = std::cos(item.rotation), s = std::sin(item.rotation);
  const auto& layers = item.mesh->layers;
  w->Reserve(static_cast<int>(layers.size()));
  for (std::size_t k = layers.size(); k-- > 0;) {
    const ShapeLayer& layer = layers[k];
    w->Use(static_cast<int>(k));
    Color color = Multiply(item.color, layer.tint);
    for (Vec2 p : layer.triangles) {
      float x = p.x * item.scale.x, y = p.y * item.scale.y;
      w->Solid(item.position + Vec2{c * x - s * y, s * x + c * y}, color);
    }
  }
}

void AddSprite(const Item& item, float world_per_pixel, Writer* w) {
  const SpriteLook& look = item.look;
  const float scale = std::abs(item.scale.x);
  const float radius = look.radius * scale;
  if (radius < kSmallestDiscPixels * world_per_pixel) return;
  const float pad = 1.5f * world_per_pixel;
  if (look.kind == SpriteLook::Kind::kWater) {
    w->NextDraw();
    w->Disc(item.position, radius, pad, FillShape::kWaterDisc, 0, Multiply(look.fill, item.color));
    return;
  }
  const float outline = look.outline_width * scale;
  w->NextDraw();
  w->Disc(item.position, radius - outline * 0.5f, pad, FillShape::kFlatDisc, 0, Multiply(look.fill, item.color));
  if (outline > 0) {
    w->NextDraw();
    w->Disc(item.position, radius, pad, FillShape::kFlatDisc, (radius - outline) / radius,
            Multiply(look.outline, item.color));
  }
}

}  // namespace

void BuildFrame(engine::Scene& scene, int width, int height, Frame* frame) {
  frame->vertices.clear();
  frame->has_camera = false;
  if (width <= 0 || height <= 0) return;
  engine::GameObject* camera_object = scene.Find("Main Camera");
  engine::Camera* camera = camera_object ? camera_object->GetComponent<engine::Camera>() : nullptr;
  if (!camera) return;
  const engine::Vec3 eye = camera_object->WorldPosition();
  const float distance = -eye.z;  // to the board plane z = 0, along the viewing axis +z
  if (distance <= 0) return;
  const float t = std::tan(camera->field_of_view * 0.5f * kPi / 180.0f);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  if (!(t > 0) || !std::isfinite(t)) return;

  // clip.x = (x - eye.x) / (t aspect), clip.y = (y - eye.y) / t, clip.w = z - eye.z; the depth
  // of each vertex is set apart from the camera, by the draw order.
  auto& m = frame->view_projection;
  m.fill(0);
  m[0] = 1 / (t * aspect);
  m[5] = 1 / t;
  m[11] = 1;
  m[12] = -eye.x / (t * aspect);
  m[13] = -eye.y / t;
  m[15] = -eye.z;
  frame->has_camera = true;
  const float world_per_pixel = 2 * distance * t / static_cast<float>(height);

  std::vector<Item> items;
  Collect(scene.root(), &items);
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return std::make_tuple(a.layer, a.sprite, a.sprite ? -a.z : 0.0f) <
           std::make_tuple(b.layer, b.sprite, b.sprite ? -b.z : 0.0f);
  });

  Writer writer(&frame->vertices);
  AddPanel(items, &writer);
  for (const Item& item : items) {
    if (item.sprite) {
      AddSprite(item, world_per_pixel, &writer);
    } else {
      AddMesh(item, &writer);
    }
  }
}

}  // namespace render
