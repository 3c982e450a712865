// OpenGL ES 3.0 / WebGL2 side of the renderer: two programs, one buffer, a few draws a picture.
#include "render/renderer.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstring>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "render/frame.h"
#include "render/gl_program.h"
#include "render/palette.h"

namespace render {
namespace {

// The shader the game's water camera names for its cut-out pass.
constexpr const char* kCutOutShader = "Water/CutOut";

// Every vertex is on the board plane: the camera matrix gives x, y and w, and the draw order
// gives the depth (scaled by w so that it survives the perspective divide unchanged).
const char* const kVertexShader = R"(#version 300 es
uniform mat4 u_view_projection;
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_local;
layout(location = 2) in float a_depth;
layout(location = 3) in vec2 a_shape;
layout(location = 4) in vec4 a_color;
out vec2 v_local;
flat out vec2 v_shape;
out vec4 v_color;
void main() {
  vec4 clip = u_view_projection * vec4(a_position, 0.0, 1.0);
  gl_Position = vec4(clip.xy, a_depth * clip.w, clip.w);
  v_local = a_local;
  v_shape = a_shape;
  v_color = a_color;
}
)";

// Shape 0: flat colour. 1: a water particle without the cut-out pass, a disc with a soft
// highlight at the top left and a slightly deeper rim. 2: a flat disc, or a ring from
// v_shape.y of the radius outwards. 3: a water field sprite, (colour x f, f) with
// f = weight x (1 - d^2)^2, added into the water texture. Disc edges are anti-aliased over
// one pixel from the screen derivative.
const char* const kFragmentShader = R"(#version 300 es
precision highp float;
uniform float u_field_weight;
in vec2 v_local;
flat in vec2 v_shape;
in vec4 v_color;
out vec4 o_color;
void main() {
  vec4 c = v_color;
  if (v_shape.x > 2.5) {
    float d2 = dot(v_local, v_local);
    if (d2 >= 1.0) discard;
    float f = (1.0 - d2) * (1.0 - d2) * u_field_weight;
    o_color = vec4(c.rgb * f, f);
    return;
  }
  if (v_shape.x > 0.5) {
    float d = length(v_local);
    float aa = max(fwidth(d), 1e-3);
    float cover = clamp((1.0 - d) / aa + 0.5, 0.0, 1.0);
    if (v_shape.x < 1.5) {
      float light = 1.0 - smoothstep(0.0, 0.75, length(v_local - vec2(-0.35, 0.4)));
      c.rgb = mix(c.rgb, vec3(1.0), 0.35 * light);
      c.rgb *= mix(1.0, 0.82, smoothstep(0.55, 1.0, d));
    } else if (v_shape.y > 0.0) {
      cover *= clamp((d - v_shape.y) / aa + 0.5, 0.0, 1.0);
    }
    c.a *= cover;
    if (c.a <= 0.0) discard;
  }
  o_color = c;
}
)";

// The cut-out pass: the channels' insides, so that it shades only where the water can show,
// not the whole screen. Divided by w here, every vertex at the very same depth (the channels'
// own, nearer than the board under them): where two of the channels' triangles overlap (at a
// crossing, where the parts of a bend meet) the depth the first one wrote stops the second,
// so no pixel takes the water twice.
const char* const kCutOutVertexShader = R"(#version 300 es
uniform mat4 u_view_projection;
uniform float u_depth;
layout(location = 0) in vec2 a_position;
void main() {
  vec4 clip = u_view_projection * vec4(a_position, 0.0, 1.0);
  gl_Position = vec4(clip.xy / clip.w, u_depth, 1.0);
}
)";

// Keeps the water where the summed field passes the threshold, with an edge anti-aliased over
// about a pixel; the colour is the field's weighted mean of the kinds, so two streams blend
// where they meet. Measured in pixels from the edge (the field over its screen gradient): a
// thin darker line on the edge, a lighter rim band just inside it, a little darker in the deep
// middle, and a highlight on edges that face the light (up and left). Widths grow with the
// picture's height so the look is the same at any pixel density.
const char* const kCutOutFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D u_water;
uniform vec2 u_viewport;
uniform float u_threshold;
out vec4 o_color;
void main() {
  vec2 uv = gl_FragCoord.xy / u_viewport;
  vec4 t = texture(u_water, uv);
  float f = t.a;
  float gradient = max(fwidth(f), u_threshold * 1e-3);
  float px = (f - u_threshold) / gradient;  // pixels inside the edge
  float cover = clamp(px + 0.5, 0.0, 1.0);
  if (cover <= 0.0) discard;
  float unit = max(u_viewport.y / 960.0, 0.5);
  vec3 col = t.rgb / max(f, 1e-4);
  float line = 1.0 - smoothstep(0.8 * unit, 1.8 * unit, px);
  float rim = smoothstep(1.2 * unit, 2.2 * unit, px) * (1.0 - smoothstep(3.5 * unit, 6.0 * unit, px));
  float deep = smoothstep(u_threshold * 1.5, u_threshold * 4.0, f);
  float above = texture(u_water, uv + vec2(-2.0, 3.0) * unit / u_viewport).a;
  float lit = clamp((f - above) / u_threshold, 0.0, 1.0) * smoothstep(2.0 * unit, 4.0 * unit, px);
  col *= mix(1.0, 0.93, deep);
  col = mix(col, vec3(1.0), 0.38 * rim + 0.2 * lit);
  col *= mix(1.0, 0.72, line);
  o_color = vec4(col, cover * 0.97);
}
)";

// `name` without its "GL_" prefix: desktop drivers list "GL_EXT_...", a browser's WebGL lists
// "EXT_..." (and only an extension the page has enabled works there).
bool HasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* e =
        reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (!e) continue;
    if (std::strncmp(e, "GL_", 3) == 0) e += 3;
    if (std::strcmp(e, name) == 0) return true;
  }
  return false;
}

}  // namespace

Renderer::Renderer() : frame_(std::make_unique<Frame>()) {}

Renderer::~Renderer() {
  // Only what Init made; the context may already be gone when Init never ran.
  FreeTarget();
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (vertex_array_) glDeleteVertexArrays(1, &vertex_array_);
  if (program_) glDeleteProgram(program_);
  if (cut_out_program_) glDeleteProgram(cut_out_program_);
}

bool Renderer::Init(std::string* error) {
  program_ = LinkProgram(kVertexShader, kFragmentShader, "board", error);
  if (!program_) return false;
  view_projection_location_ = glGetUniformLocation(program_, "u_view_projection");
  glUseProgram(program_);
  glUniform1f(glGetUniformLocation(program_, "u_field_weight"), kFieldWeight);
  glUseProgram(0);

  // The cut-out pass is optional: without it the water camera switches itself off.
  std::string cut_out_error;
  cut_out_program_ =
      LinkProgram(kCutOutVertexShader, kCutOutFragmentShader, "cut-out", &cut_out_error);
  if (cut_out_program_) {
    cut_out_texture_location_ = glGetUniformLocation(cut_out_program_, "u_water");
    cut_out_viewport_location_ = glGetUniformLocation(cut_out_program_, "u_viewport");
    cut_out_threshold_location_ = glGetUniformLocation(cut_out_program_, "u_threshold");
    cut_out_depth_location_ = glGetUniformLocation(cut_out_program_, "u_depth");
    cut_out_view_projection_location_ = glGetUniformLocation(cut_out_program_, "u_view_projection");
  }
  half_float_ =
      HasExtension("EXT_color_buffer_float") || HasExtension("EXT_color_buffer_half_float");

  MakeVertexArray(&vertex_array_, &buffer_, sizeof(Vertex),
                  {{2, GL_FLOAT, offsetof(Vertex, x)},
                   {2, GL_FLOAT, offsetof(Vertex, u)},
                   {1, GL_FLOAT, offsetof(Vertex, depth)},
                   {2, GL_FLOAT, offsetof(Vertex, shape)},
                   {4, GL_UNSIGNED_BYTE, offsetof(Vertex, r)}});

  GLenum gl_error = glGetError();
  if (gl_error != GL_NO_ERROR) {
    if (error)
      *error = "setting up the vertex buffer failed (GL error " + std::to_string(gl_error) + ")";
    return false;
  }
  return true;
}

bool Renderer::SupportsShader(const std::string& shader) const {
  return shader == kCutOutShader && cut_out_program_ != 0;
}

void Renderer::FreeTarget() {
  if (target_.framebuffer) glDeleteFramebuffers(1, &target_.framebuffer);
  if (target_.texture) glDeleteTextures(1, &target_.texture);
  if (target_.depth) glDeleteRenderbuffers(1, &target_.depth);
  target_ = Target{};
}

void Renderer::Release(const engine::RenderTexture& texture) {
  if (texture.id() == target_.id) FreeTarget();
}

// The water camera keeps one texture at a time; a new handle replaces the old storage.
bool Renderer::RealiseTarget(const engine::RenderTexture& texture) {
  if (texture.released() || texture.width() <= 0 || texture.height() <= 0) return false;
  if (target_.id == texture.id()) return target_.framebuffer != 0;
  FreeTarget();
  target_.id = texture.id();
  const WaterSize size = WaterTextureSize(texture.width(), texture.height());
  target_.width = size.width;
  target_.height = size.height;
  ++counts_.target_rebuilds;
  glGenTextures(1, &target_.texture);
  glBindTexture(GL_TEXTURE_2D, target_.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &target_.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
  // Half floats hold the field's sums without clipping; plain bytes are the fallback.
  bool complete = false;
  for (bool half : {half_float_, false}) {
    if (half) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, target_.width, target_.height, 0, GL_RGBA,
                   GL_HALF_FLOAT, nullptr);
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target_.width, target_.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_.texture, 0);
    ++counts_.texture_uploads;
    counts_.texture_bytes +=
        static_cast<std::int64_t>(target_.width) * target_.height * (half ? 8 : 4);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
      complete = true;
      break;
    }
    if (!half) break;
  }
  if (complete && texture.depth_bits() > 0) {
    glGenRenderbuffers(1, &target_.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, target_.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, target_.width, target_.height);
    ++counts_.texture_uploads;
    counts_.texture_bytes += static_cast<std::int64_t>(target_.width) * target_.height * 2;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target_.depth);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, screen_framebuffer_);
  if (!complete) {
    const std::uint64_t id = target_.id;
    FreeTarget();
    target_.id = id;  // not tried again for this handle
  }
  return complete;
}

void Renderer::DrawBatch(const void* vertices, std::size_t count) {
  if (count == 0) return;
  ++counts_.draw_calls;
  ++counts_.buffer_uploads;
  counts_.vertices += static_cast<std::int64_t>(count);
  counts_.buffer_bytes += static_cast<std::int64_t>(count * sizeof(Vertex));
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vertex)), vertices,
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
}

void Renderer::Blit(const engine::RenderTexture& source, const engine::Material& material) {
  if (material.shader != kCutOutShader || !cut_out_program_) return;
  if (source.id() != target_.id || !target_.framebuffer) return;
  glBindFramebuffer(GL_FRAMEBUFFER, screen_framebuffer_);
  glViewport(0, 0, width_, height_);
  // At the channels' depth, nearer than everything of the board under them; writing it keeps
  // overlapping triangles from blending twice.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glUseProgram(cut_out_program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, target_.texture);
  glUniform1i(cut_out_texture_location_, 0);
  glUniform2f(cut_out_viewport_location_, static_cast<float>(width_), static_cast<float>(height_));
  glUniform1f(cut_out_threshold_location_, kFieldThreshold);
  glUniform1f(cut_out_depth_location_, frame_->channel_depth);
  glUniformMatrix4fv(cut_out_view_projection_location_, 1, GL_FALSE,
                     frame_->view_projection.data());
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  ++counts_.cut_out_passes;
  DrawBatch(frame_->channels.data(), frame_->channels.size());
  glBindTexture(GL_TEXTURE_2D, 0);
}

void Renderer::Draw(engine::Scene& scene, int width, int height) {
  counts_ = FrameCounts{};
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  screen_framebuffer_ = static_cast<unsigned>(bound);

  engine::GameObject* camera_object = scene.Find("Main Camera");
  engine::Camera* camera = camera_object ? camera_object->GetComponent<engine::Camera>() : nullptr;
  engine::GameObject* water_object = scene.Find("Main Camera/Water Camera");
  engine::Camera* water_camera =
      water_object ? water_object->GetComponent<engine::Camera>() : nullptr;
  const engine::RenderList& list = scene.render_list();
  frame_->has_camera = false;
  if (camera)
    BuildFrame(list, {camera_object->WorldPosition(), camera->field_of_view}, width, height,
               frame_.get());

  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  const engine::Color back = Background(engine::Device::info().light_theme);
  glClearColor(back.r, back.g, back.b, 1);
  glClearDepthf(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ++counts_.clears;
  if (!program_ || !frame_->has_camera) return;

  glDisable(GL_CULL_FACE);
  glUseProgram(program_);
  glUniformMatrix4fv(view_projection_location_, 1, GL_FALSE, frame_->view_projection.data());
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // Straight alpha for colour; the picture's own alpha stays opaque so a browser page behind a
  // premultiplied canvas never shows through.
  auto board_state = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, screen_framebuffer_);
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glBindVertexArray(vertex_array_);
  };
  board_state();
  DrawBatch(frame_->under.data(), frame_->under.size());

  auto draw_water = [&](engine::RenderTexture* target) {
    // Without the cut-out program a texture would never reach the screen: plain discs then.
    if (target && cut_out_program_ && RealiseTarget(*target)) {
      // The field sprites add up in the water texture; nothing but the water goes there.
      BuildWater(list, true, frame_.get());
      glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
      glViewport(0, 0, target_.width, target_.height);
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      ++counts_.clears;
      glDisable(GL_DEPTH_TEST);
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE);
      DrawBatch(frame_->water.data(), frame_->water.size());
    } else {
      BuildWater(list, false, frame_.get());
      DrawBatch(frame_->water.data(), frame_->water.size());
    }
  };
  if (water_camera) {
    water_camera->Render(draw_water);
  } else {
    draw_water(nullptr);
  }

  board_state();
  DrawBatch(frame_->over.data(), frame_->over.size());
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
}

}  // namespace render
