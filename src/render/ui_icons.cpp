// Icon shapes in a frame of -1 .. 1 across, scaled to the icon's size.
#include "render/ui_icons.h"

#include <cmath>

namespace render {
namespace {

// Builds each named icon from a few boxes, arcs and triangles added to the caller's batch. AddIcon
// picks the shapes by name and draws most of them through a Pen, which turns icon units into
// pixels round the icon's centre. Later shapes paint over earlier ones, so the order of calls
// within an icon matters.
constexpr float kPi = 3.14159265f;

struct Pen {
  UiBatch& batch;
  engine::Vec2 c;
  float s;  // pixels per icon unit (half the icon's size)
  engine::Color color;

  engine::Vec2 At(float x, float y) const { return {c.x + x * s, c.y + y * s}; }
  void Box(float x, float y, float hx, float hy, float radius, float angle = 0,
           float stroke = 0) const {
    batch.Box(At(x, y), {hx * s, hy * s}, radius * s, color, angle, stroke * s);
  }
  // A box turned along the line, with a corner radius of half its width. The extra half width at
  // each end makes round caps centred on the two end points.
  void Line(float x0, float y0, float x1, float y1, float width) const {
    const float dx = x1 - x0, dy = y1 - y0;
    const float half_length = std::sqrt(dx * dx + dy * dy) * 0.5f;
    Box((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, half_length + width * 0.5f, width * 0.5f, width * 0.5f,
        std::atan2(dy, dx));
  }
  void Arc(float x, float y, float radius, float width, float start, float span) const {
    batch.Arc(At(x, y), radius * s, width * s, start, span, color);
  }
  void Triangle(float x0, float y0, float x1, float y1, float x2, float y2) const {
    batch.Triangle(At(x0, y0), At(x1, y1), At(x2, y2), color);
  }
};

// The two triangles form a cone that widens from the box's half height, 0.24, to 0.62.
void Speaker(const Pen& p) {
  p.Box(-0.52f, 0, 0.17f, 0.24f, 0.05f);
  p.Triangle(-0.42f, -0.24f, -0.02f, -0.62f, -0.02f, 0.62f);
  p.Triangle(-0.42f, -0.24f, -0.02f, 0.62f, -0.42f, 0.24f);
}

// A hand pointing up, its fingertip at (-0.25, 0.95); `g` grows every part (for the outline).
void Hand(const Pen& p, float g) {
  p.Box(-0.25f, 0.42f, 0.14f + g, 0.5f + g, 0.14f + g);  // the index finger
  p.Box(0.1f, -0.38f, 0.44f + g, 0.44f + g, 0.24f + g);  // the palm
  for (int k = 0; k < 3; ++k) {                          // the folded fingers
    const float x = 0.04f + 0.2f * static_cast<float>(k);
    p.Box(x, 0.0f - 0.05f * static_cast<float>(k), 0.11f + g, 0.2f + g, 0.11f + g);
  }
  p.Line(-0.28f, -0.3f, -0.62f, 0.02f, 0.26f + 2 * g);  // the thumb
}

void Phone(const Pen& p) { p.Box(0, 0, 0.3f, 0.5f, 0.1f, 0, 0.13f); }

}  // namespace

bool AddIcon(UiBatch& batch, const std::string& name, engine::Vec2 c, float size,
             engine::Color color, engine::Color back, float time) {
  const Pen p{batch, c, size * 0.5f, color};
  if (name == "gear") {
    p.Arc(0, 0, 0.42f, 0.36f, 0, 2 * kPi);
    for (int k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * kPi / 4;
      p.Box(0.68f * std::cos(a), 0.68f * std::sin(a), 0.17f, 0.14f, 0.05f, a);
    }
  } else if (name == "sound_on") {
    Speaker(p);
    p.Arc(0.02f, 0, 0.36f, 0.13f, -kPi / 4, kPi / 2);
    p.Arc(0.02f, 0, 0.66f, 0.13f, -kPi / 4, kPi / 2);
  } else if (name == "sound_off") {
    Speaker(p);
    p.Line(0.28f, -0.3f, 0.82f, 0.3f, 0.14f);
    p.Line(0.28f, 0.3f, 0.82f, -0.3f, 0.14f);
  } else if (name == "vibration_on") {
    Phone(p);
    for (float side : {-1.0f, 1.0f}) {
      p.Box(side * 0.55f, 0, 0.055f, 0.26f, 0.05f);
      p.Box(side * 0.78f, 0, 0.055f, 0.15f, 0.05f);
    }
  } else if (name == "vibration_off") {
    Phone(p);
    Pen cut{batch, c, size * 0.5f, back};
    cut.Line(-0.62f, 0.62f, 0.62f, -0.62f, 0.3f);
    p.Line(-0.62f, 0.62f, 0.62f, -0.62f, 0.13f);
  } else if (name == "retry") {
    // An arrow running clockwise round the circle, its head just right of the top.
    const float start = kPi / 2 + 0.35f;  // the arc runs counter-clockwise from here
    p.Arc(0, 0, 0.55f, 0.2f, start, 2 * kPi - 0.9f);
    const float hx = 0.55f * std::cos(start), hy = 0.55f * std::sin(start);
    const float ox = std::cos(start), oy = std::sin(start);   // outwards
    const float cx = std::sin(start), cy = -std::cos(start);  // clockwise along the circle
    p.Triangle(hx + ox * 0.3f, hy + oy * 0.3f, hx - ox * 0.3f, hy - oy * 0.3f, hx + cx * 0.34f,
               hy + cy * 0.34f);
  } else if (name == "ad") {
    p.Box(0, 0, 0.62f, 0.46f, 0.14f, 0, 0.12f);
    p.Triangle(-0.16f, -0.24f, 0.28f, 0, -0.16f, 0.24f);
  } else if (name == "bulb") {
    // A light bulb: the glass, its neck and the screw below.
    p.Arc(0, 0.2f, 0.34f, 0.14f, -0.25f * kPi, 1.5f * kPi);
    p.Line(-0.24f, -0.05f, -0.14f, -0.3f, 0.13f);
    p.Line(0.24f, -0.05f, 0.14f, -0.3f, 0.13f);
    p.Box(0, -0.44f, 0.17f, 0.06f, 0.05f);
    p.Box(0, -0.6f, 0.11f, 0.05f, 0.05f);
  } else if (name == "hand") {
    const Pen outline{batch, c, size * 0.5f, {0.10f, 0.13f, 0.20f, color.a}};
    Hand(outline, 0.07f);
    Hand(p, 0);
  } else if (name == "focus") {
    // The keyboard's focus: a bold rounded square just inside the cell, with a dark edge.
    Pen{batch, c, size * 0.5f, {0.08f, 0.09f, 0.12f, color.a * 0.8f}}.Box(0, 0, 0.97f, 0.97f, 0.22f,
                                                                          0, 0.14f);
    p.Box(0, 0, 0.93f, 0.93f, 0.2f, 0, 0.08f);
  } else if (name == "bolts") {
    // Four bolts at the corners of a cell (the icon's frame is the cell): a head and its rim.
    for (int k = 0; k < 4; ++k) {
      const float x = k % 2 ? 0.74f : -0.74f, y = k / 2 ? 0.74f : -0.74f;
      p.Box(x, y, 0.11f, 0.11f, 0.11f);
      Pen{batch, c, size * 0.5f, {0.20f, 0.22f, 0.27f, color.a}}.Arc(x, y, 0.085f, 0.045f, 0,
                                                                     2 * kPi);
    }
  } else if (name == "star") {
    // Five points: a pentagon of triangles from the centre to every point and its two corners.
    const float outer = 0.95f, inner = 0.42f;
    for (int k = 0; k < 5; ++k) {
      const float a = kPi / 2 + static_cast<float>(k) * 2 * kPi / 5;
      const float l = a - kPi / 5, r = a + kPi / 5;
      const float dy = -0.08f;  // the star's centre of mass sits a little low
      p.Triangle(0, dy, inner * std::cos(l), inner * std::sin(l) + dy, outer * std::cos(a),
                 outer * std::sin(a) + dy);
      p.Triangle(0, dy, outer * std::cos(a), outer * std::sin(a) + dy, inner * std::cos(r),
                 inner * std::sin(r) + dy);
    }
  } else if (name == "arrow_left" || name == "arrow_right") {
    const float s = name == "arrow_left" ? -1.0f : 1.0f;
    p.Line(s * 0.2f, 0, -s * 0.2f, 0.42f, 0.2f);
    p.Line(s * 0.2f, 0, -s * 0.2f, -0.42f, 0.2f);
  } else if (name == "map") {
    for (int k = 0; k < 4; ++k)
      p.Box(k % 2 ? 0.3f : -0.3f, k / 2 ? 0.3f : -0.3f, 0.22f, 0.22f, 0.07f);
  } else if (name == "undo") {
    // An arrow running counter-clockwise over the top, its head at the left.
    p.Arc(0.05f, -0.05f, 0.45f, 0.18f, 0, kPi * 0.95f);
    p.Triangle(-0.72f, 0.02f, -0.18f, 0.02f, -0.45f, -0.34f);
  } else if (name == "loading") {
    p.Arc(0, 0, 0.42f, 0.16f, -time * 2 * kPi, 1.5f * kPi);
  } else if (name == "ring") {
    p.Arc(0, 0, 0.9f, 0.12f, 0, 2 * kPi);
  } else if (name == "close") {
    p.Line(-0.42f, -0.42f, 0.42f, 0.42f, 0.2f);
    p.Line(-0.42f, 0.42f, 0.42f, -0.42f, 0.2f);
  } else if (name == "switch_on" || name == "switch_off") {
    const bool on = name == "switch_on";
    const engine::Color track =
        on ? engine::Color{0.30f, 0.78f, 0.47f, 1} : engine::Color{0.76f, 0.79f, 0.84f, 1};
    // The switch fills its rectangle's width: 1 unit is half the width, the track half as tall.
    batch.Box(c, {p.s, p.s * 0.55f}, p.s * 0.55f, track);
    batch.Circle({c.x + (on ? 0.45f : -0.45f) * p.s, c.y}, p.s * 0.44f, {1, 1, 1, 1});
  } else {
    return false;
  }
  return true;
}

}  // namespace render
