// The interface's triangles: rounded boxes, rings, arcs, triangles and glyphs, one batch.
#pragma once

#include <vector>

#include "engine/vec.h"

namespace render {

// One vertex of the interface batch. Shapes are drawn by the fragment shader from `local`
// (the pixel's place in the shape's own frame) so their edges stay sharp at any size.
struct UiVertex {
  float x, y;    // framebuffer pixels, origin bottom left
  float lx, ly;  // shape frame, pixels from its centre; glyphs: atlas texture coordinates
  float hx, hy;  // box: half size; arc: radius, half stroke
  float radius;  // box corner radius, pixels
  float stroke;  // box: 0 filled, else outline width; arc: start angle, radians
  float span;    // arc: angle covered, radians
  float soft;    // edge softness, pixels (1 is plain antialiasing)
  float mode;    // 0 box, 1 glyph, 2 arc, 3 flat triangle
  float r, g, b, a;
};

class UiBatch {
 public:
  void Clear() { vertices_.clear(); }
  const std::vector<UiVertex>& vertices() const { return vertices_; }

  // A rounded box centred at c, half size `half`, turned by `angle` radians.
  void Box(engine::Vec2 c, engine::Vec2 half, float radius, engine::Color color, float angle = 0,
           float stroke = 0, float soft = 1);
  void Circle(engine::Vec2 c, float radius, engine::Color color, float soft = 1) {
    Box(c, {radius, radius}, radius, color, 0, 0, soft);
  }
  // A ring of `radius` (to the middle of the stroke) from angle `start` over `span` radians,
  // counter-clockwise.
  void Arc(engine::Vec2 c, float radius, float stroke, float start, float span,
           engine::Color color);
  void Triangle(engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2, engine::Color color);
  // A glyph quad: screen corners and atlas texture coordinates (u0, v0 top left).
  void Glyph(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
             engine::Color color, float soft);

 private:
  void Quad(const UiVertex corners[4]);
  std::vector<UiVertex> vertices_;
};

}  // namespace render
