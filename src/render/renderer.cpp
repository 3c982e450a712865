// OpenGL ES 3.0 / WebGL2 side of the renderer: one program, one buffer, one draw per picture.
#include "render/renderer.h"

#include <GLES3/gl3.h>

#include <cstddef>

#include "render/frame.h"
#include "render/palette.h"

namespace render {
namespace {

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

// Shape 0: flat colour. 1: a water particle, a disc with a soft highlight at the top left and a
// slightly deeper rim, so a stream reads as drops. 2: a flat disc, or a ring from v_shape.y of
// the radius outwards. Disc edges are anti-aliased over one pixel from the screen derivative.
const char* const kFragmentShader = R"(#version 300 es
precision highp float;
in vec2 v_local;
flat in vec2 v_shape;
in vec4 v_color;
out vec4 o_color;
void main() {
  vec4 c = v_color;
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

unsigned Compile(GLenum kind, const char* source, const char* what, std::string* error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  if (error) *error = std::string("the ") + what + " shader does not compile: " + log;
  glDeleteShader(shader);
  return 0;
}

}  // namespace

Renderer::Renderer() : frame_(std::make_unique<Frame>()) {}

Renderer::~Renderer() {
  // Only what Init made; the context may already be gone when Init never ran.
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (vertex_array_) glDeleteVertexArrays(1, &vertex_array_);
  if (program_) glDeleteProgram(program_);
}

bool Renderer::Init(std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, "vertex", error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, "fragment", error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    if (error) *error = std::string("the shaders do not link: ") + log;
    glDeleteProgram(program_);
    program_ = 0;
    return false;
  }
  view_projection_location_ = glGetUniformLocation(program_, "u_view_projection");

  glGenVertexArrays(1, &vertex_array_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const GLsizei stride = sizeof(Vertex);
  auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, depth)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, shape)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, r)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  GLenum gl_error = glGetError();
  if (gl_error != GL_NO_ERROR) {
    if (error) *error = "setting up the vertex buffer failed (GL error " + std::to_string(gl_error) + ")";
    return false;
  }
  return true;
}

void Renderer::Draw(engine::Scene& scene, int width, int height) {
  if (width <= 0 || height <= 0) return;
  BuildFrame(scene, width, height, frame_.get());

  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(kBackground.r, kBackground.g, kBackground.b, 1);
  glClearDepthf(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!program_ || !frame_->has_camera || frame_->vertices.empty()) return;

  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Straight alpha for colour; the picture's own alpha stays opaque so a browser page behind a
  // premultiplied canvas never shows through.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  glUseProgram(program_);
  glUniformMatrix4fv(view_projection_location_, 1, GL_FALSE, frame_->view_projection.data());
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame_->vertices.size() * sizeof(Vertex)),
               frame_->vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(frame_->vertices.size()));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
}

}  // namespace render
