// Building the interface batch: each shape one quad (two triangles) with its shape frame.
#include "render/ui_batch.h"

#include <cmath>

namespace render {

// Turns each shape into loose triangles appended to one vertex list, so shapes keep the order in
// which they were added. Box, Arc and Glyph fill four corners and hand them to Quad, which splits
// them along the 0-2 diagonal and so needs them in order round the shape. Triangle pushes its
// three vertices itself.
void UiBatch::Quad(const UiVertex c[4]) {
  for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(c[i]);
}

void UiBatch::Box(engine::Vec2 c, engine::Vec2 half, float radius, engine::Color color, float angle,
                  float stroke, float soft) {
  // One pixel of margin and the softness around the shape, so its fading edge is inside the quad.
  const float grow = soft + 1;
  const float ex = half.x + grow, ey = half.y + grow;
  const float cs = std::cos(angle), sn = std::sin(angle);
  UiVertex v[4];
  const float lx[4] = {-ex, ex, ex, -ex};
  const float ly[4] = {-ey, -ey, ey, ey};
  for (int i = 0; i < 4; ++i) {
    // Only the position is turned by the angle; the local corners stay unturned, so the shader can
    // measure an upright box.
    v[i] = {c.x + lx[i] * cs - ly[i] * sn,
            c.y + lx[i] * sn + ly[i] * cs,
            lx[i],
            ly[i],
            half.x,
            half.y,
            radius,
            stroke,
            0,
            soft,
            0,
            color.r,
            color.g,
            color.b,
            color.a};
  }
  Quad(v);
}

void UiBatch::Arc(engine::Vec2 c, float radius, float stroke, float start, float span,
                  engine::Color color) {
  // The radius runs to the middle of the stroke: radius 20 with stroke 6 reaches 23, and 2 pixels
  // of margin make the quad's half side 25.
  const float e = radius + stroke * 0.5f + 2;
  UiVertex v[4];
  const float lx[4] = {-e, e, e, -e};
  const float ly[4] = {-e, -e, e, e};
  for (int i = 0; i < 4; ++i) {
    v[i] = {c.x + lx[i], c.y + ly[i], lx[i], ly[i],   radius,  stroke * 0.5f, 0,      start,
            span,        1,           2,     color.r, color.g, color.b,       color.a};
  }
  Quad(v);
}

void UiBatch::Triangle(engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2, engine::Color color) {
  for (engine::Vec2 p : {p0, p1, p2}) {
    vertices_.push_back({p.x, p.y, 0, 0, 0, 0, 0, 0, 0, 1, 3, color.r, color.g, color.b, color.a});
  }
}

void UiBatch::Glyph(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                    engine::Color color, float soft) {
  // Screen y grows upwards and atlas rows downwards, so the lower edge y0 is paired with v1.
  UiVertex v[4] = {
      {x0, y0, u0, v1, 0, 0, 0, 0, 0, soft, 1, color.r, color.g, color.b, color.a},
      {x1, y0, u1, v1, 0, 0, 0, 0, 0, soft, 1, color.r, color.g, color.b, color.a},
      {x1, y1, u1, v0, 0, 0, 0, 0, 0, soft, 1, color.r, color.g, color.b, color.a},
      {x0, y1, u0, v0, 0, 0, 0, 0, 0, soft, 1, color.r, color.g, color.b, color.a},
  };
  Quad(v);
}

}  // namespace render
