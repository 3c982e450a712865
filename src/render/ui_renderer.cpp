// The interface walk (what each control draws, pressed looks, text layout) and its GL pass.
#include "render/ui_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>

#include "engine/game_object.h"
#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/time.h"
#include "engine/ui_image.h"
#include "render/gl_program.h"
#include "render/ui_icons.h"

namespace render {
namespace {

using engine::Color;
using engine::Vec2;

constexpr float kPressedScale = 0.92f;
constexpr float kPressedShade = 0.86f;

// Where a control is drawn: its screen rectangle in framebuffer pixels, squeezed towards the
// centre of a pressed ancestor.
struct Placement {
  Vec2 centre;
  float scale = 1;
  float shade = 1;
  float pixel_scale = 1;

  Vec2 Map(Vec2 p) const { return centre + (p * pixel_scale - centre) * scale; }
};

Color Shade(Color c, float shade) { return {c.r * shade, c.g * shade, c.b * shade, c.a}; }

void DrawImage(const engine::UiImage& image, Vec2 lo, Vec2 hi, const Placement& at, float time,
               UiBatch* batch) {
  const Vec2 c = (lo + hi) * 0.5f;
  const Vec2 half = (hi - lo) * 0.5f;
  const float shorter = std::min(half.x, half.y) * 2;
  const Color color = Shade(image.color, at.shade);
  if (image.shape != engine::UiImage::Shape::None) {
    const float radius = image.shape == engine::UiImage::Shape::Circle
                             ? shorter * 0.5f
                             : std::clamp(image.roundness, 0.0f, 1.0f) * shorter * 0.5f;
    if (image.shadow > 0) {
      const float soft = image.shadow * shorter;
      batch->Box({c.x, c.y - soft * 0.45f}, half, radius,
                 {0.02f, 0.05f, 0.15f, 0.22f * image.color.a}, 0, 0, soft);
    }
    batch->Box(c, half, radius, color);
  }
  if (!image.icon.empty()) {
    AddIcon(*batch, image.icon, c, shorter * image.icon_size, Shade(image.icon_color, at.shade),
            color, time);
  }
}

void DrawText(const engine::TextElement& text, const engine::UiRect& rect, Vec2 lo, Vec2 hi,
              const Placement& at, const FontAtlas& font, UiBatch* batch) {
  if (text.text.empty() || font.glyphs.empty()) return;
  float k = text.size * at.pixel_scale * at.scale / font.size;  // screen pixels per atlas pixel
  const float box_w = hi.x - lo.x;
  const float width = font.Measure(text.text);
  // A text longer than its control (a long translation) shrinks to fit rather than spill.
  if (width * k > box_w * 0.94f && width > 0) k = box_w * 0.94f / width;
  if (!(k > 0)) return;
  const FontGlyph* cap = font.Find('H');
  const float cap_height = cap ? (-cap->offset_y - font.spread) : font.ascent * 0.72f;
  float pen = lo.x + (box_w - width * k) * std::clamp(rect.text_align, 0.0f, 1.0f);
  const float baseline = (lo.y + hi.y) * 0.5f - cap_height * k * 0.5f;
  // The distance ramp covers `spread` atlas pixels either side of the outline: one screen
  // pixel of it is the antialiased edge.
  const float soft = 0.35f / (font.spread * k);
  const Color color = Shade(text.color, at.shade);
  const float iw = 1.0f / static_cast<float>(font.width),
              ih = 1.0f / static_cast<float>(font.height);
  // Left to right as drawn: right-to-left runs come reversed and shaped (ui_font_atlas.h).
  static thread_local std::vector<std::uint32_t> line;
  font.VisualLine(text.text, &line);
  for (std::uint32_t c : line) {
    const FontGlyph* g = font.Find(c);
    if (!g) continue;
    if (g->width > 0) {
      const float x0 = pen + g->offset_x * k;
      const float y1 = baseline - g->offset_y * k;
      batch->Glyph(x0, y1 - g->height * k, x0 + g->width * k, y1, g->x * iw, g->y * ih,
                   (g->x + g->width) * iw, (g->y + g->height) * ih, color, soft);
    }
    pen += g->advance * k;
  }
}

bool Pressed(const engine::GameObject& o) {
  const auto* animator = o.GetComponent<engine::Animator>();
  return animator && animator->last_trigger() == "Pressed";
}

void Walk(const engine::GameObject& o, Placement at, const FontAtlas& font, float time,
          UiBatch* batch) {
  if (!o.active_self()) return;
  if (const auto* rect = o.GetComponent<engine::UiRect>()) {
    const engine::Rect& r = rect->rect;
    if (Pressed(o)) {
      // The control and everything on it sink a little and darken while held.
      at.centre = at.Map({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
      at.scale *= kPressedScale;
      at.shade *= kPressedShade;
    }
    const Vec2 lo = at.Map({r.x, r.y});
    const Vec2 hi = at.Map({r.x + r.width, r.y + r.height});
    if (const auto* image = o.GetComponent<engine::UiImage>())
      DrawImage(*image, lo, hi, at, time, batch);
    if (const auto* text = o.GetComponent<engine::TextElement>())
      DrawText(*text, *rect, lo, hi, at, font, batch);
  }
  for (const auto& child : o.children()) Walk(*child, at, font, time, batch);
}

// The fade covers the screen whatever its place in the tree; hidden parents hide it.
void WalkFades(const engine::GameObject& o, Vec2 size, UiBatch* batch) {
  if (!o.active_self()) return;
  const auto* sprite = o.GetComponent<engine::SpriteRenderer>();
  if (sprite && sprite->enabled && sprite->sprite == "fade" && sprite->color.a > 0) {
    const Vec2 half = size * 0.5f;
    batch->Box(half, half, 0, sprite->color);
  }
  for (const auto& child : o.children()) WalkFades(*child, size, batch);
}

const char* const kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec2 a_half;
layout(location = 3) in vec4 a_shape;  // radius, stroke or arc start, arc span, softness
layout(location = 4) in float a_mode;
layout(location = 5) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_local;
flat out vec2 v_half;
flat out vec4 v_shape;
flat out float v_mode;
out vec4 v_color;
void main() {
  v_local = a_local;
  v_half = a_half;
  v_shape = a_shape;
  v_mode = a_mode;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kFragmentShader = R"(#version 300 es
precision highp float;
in vec2 v_local;
flat in vec2 v_half;
flat in vec4 v_shape;
flat in float v_mode;
in vec4 v_color;
uniform sampler2D u_atlas;
out vec4 out_color;
const float TAU = 6.28318531;
void main() {
  float coverage = 1.0;
  if (v_mode < 0.5) {
    // Rounded box: signed distance to its edge, pixels (negative inside).
    float r = min(v_shape.x, min(v_half.x, v_half.y));
    vec2 q = abs(v_local) - (v_half - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    if (v_shape.y > 0.0) d = abs(d + v_shape.y * 0.5) - v_shape.y * 0.5;
    coverage = clamp(0.5 - d / v_shape.w, 0.0, 1.0);
  } else if (v_mode < 1.5) {
    float d = texture(u_atlas, v_local).r;
    coverage = smoothstep(0.5 - v_shape.w, 0.5 + v_shape.w, d);
  } else if (v_mode < 2.5) {
    float d = abs(length(v_local) - v_half.x) - v_half.y;
    float a = mod(atan(v_local.y, v_local.x) - v_shape.y, TAU);
    coverage = clamp(0.5 - d, 0.0, 1.0) * step(a, v_shape.z);
  }
  out_color = vec4(v_color.rgb, v_color.a * coverage);
}
)";

}  // namespace

void BuildUiBatch(engine::Scene& scene, const FontAtlas& font, float pixel_scale, float time,
                  UiBatch* batch) {
  batch->Clear();
  const engine::GameObject* canvas = scene.Find("Canvas");
  if (!canvas) return;
  Placement at;
  at.pixel_scale = pixel_scale;
  Walk(*canvas, at, font, time, batch);
}

void AddScreenFade(const engine::Scene& scene, float width, float height, UiBatch* batch) {
  const engine::GameObject* canvas = scene.Find("Canvas");
  if (canvas) WalkFades(*canvas, {width, height}, batch);
}

UiRenderer::~UiRenderer() {
  if (texture_) glDeleteTextures(1, &texture_);
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (vertex_array_) glDeleteVertexArrays(1, &vertex_array_);
  if (program_) glDeleteProgram(program_);
}

bool UiRenderer::Init(const std::vector<std::uint8_t>& font_atlas, std::string* error) {
  auto font = FontAtlas::Parse(font_atlas, "", error);
  if (!font) return false;
  font_ = std::move(*font);
  program_ = LinkProgram(kVertexShader, kFragmentShader, "interface", error);
  if (!program_) return false;
  screen_location_ = glGetUniformLocation(program_, "u_screen");
  atlas_location_ = glGetUniformLocation(program_, "u_atlas");

  MakeVertexArray(&vertex_array_, &buffer_, sizeof(UiVertex),
                  {{2, GL_FLOAT, offsetof(UiVertex, x)},
                   {2, GL_FLOAT, offsetof(UiVertex, lx)},
                   {2, GL_FLOAT, offsetof(UiVertex, hx)},
                   {4, GL_FLOAT, offsetof(UiVertex, radius)},
                   {1, GL_FLOAT, offsetof(UiVertex, mode)},
                   {4, GL_FLOAT, offsetof(UiVertex, r)}});

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.width, font_.height, 0, GL_RED, GL_UNSIGNED_BYTE,
               font_.pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (glGetError() != GL_NO_ERROR) {
    if (error) *error = "interface font texture: the context refused the atlas";
    return false;
  }
  return true;
}

bool UiRenderer::AddGlyphs(const std::vector<std::uint8_t>& language_atlas, std::string* error) {
  auto more = FontAtlas::Parse(language_atlas, "", error);
  if (!more || !font_.Merge(*more, error)) return false;
  if (!texture_) return true;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.width, font_.height, 0, GL_RED, GL_UNSIGNED_BYTE,
               font_.pixels.data());
  if (glGetError() != GL_NO_ERROR) {
    if (error) *error = "interface font texture: the context refused the atlas";
    return false;
  }
  return true;
}

void UiRenderer::Draw(engine::Scene& scene, int width, int height, float pixel_scale) {
  counts_ = FrameCounts{};
  BuildUiBatch(scene, font_, pixel_scale, engine::Time::unscaledTime(), &batch_);
  AddScreenFade(scene, static_cast<float>(width), static_cast<float>(height), &batch_);
  if (batch_.vertices().empty() || !program_) return;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(screen_location_, static_cast<float>(width), static_cast<float>(height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glUniform1i(atlas_location_, 0);
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto& v = batch_.vertices();
  ++counts_.draw_calls;
  ++counts_.buffer_uploads;
  counts_.vertices += static_cast<std::int64_t>(v.size());
  counts_.buffer_bytes += static_cast<std::int64_t>(v.size() * sizeof(UiVertex));
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(UiVertex)), v.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace render
