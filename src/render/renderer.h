// The GPU renderer shared by the browser (WebGL2) and the desktop (OpenGL ES 3.0).
#pragma once

#include <memory>
#include <string>

#include "engine/scene.h"

namespace render {

struct Frame;

// Draws the scene into the framebuffer that is bound when Draw is called. That framebuffer
// needs a depth buffer (16 bits are enough): the draw order is kept in it. Everything is one
// triangle list per picture, rebuilt on the CPU and sent in one draw call.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles the shaders and makes the buffers in the current context; false and the reason
  // when the context cannot run them.
  bool Init(std::string* error);
  // Clears the bound framebuffer (width x height pixels) and draws the active objects of the
  // scene as its "Main Camera" sees them.
  void Draw(engine::Scene& scene, int width, int height);

 private:
  std::unique_ptr<Frame> frame_;
  unsigned program_ = 0;
  unsigned vertex_array_ = 0;
  unsigned buffer_ = 0;
  int view_projection_location_ = -1;
};

}  // namespace render
