// The GPU renderer shared by the browser (WebGL2) and the desktop (OpenGL ES 3.0).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics.h"
#include "engine/scene.h"
#include "render/frame_counts.h"

namespace render {

struct Frame;

// The size the water texture is given for a picture of width x height pixels. The water is a
// smooth field that the cut-out pass thresholds at every screen pixel, with the texture filtered
// between its texels, so its edges stay sharp at a coarser texture; a phone's picture at three
// pixels a point gets a texture of half its sides (a quarter of the pixels to shade, store and
// read back), a picture of at most `kFullWaterPixels` one of its own size.
inline constexpr long long kFullWaterPixels = 1'500'000;
struct WaterSize {
  int width, height;
};
inline WaterSize WaterTextureSize(int width, int height) {
  WaterSize size{width, height};
  while (static_cast<long long>(size.width) * size.height > kFullWaterPixels) {
    size.width = (size.width + 1) / 2;
    size.height = (size.height + 1) / 2;
  }
  return size;
}

// Draws the scene's render list into the framebuffer that is bound when Draw is called. That
// framebuffer needs a depth buffer (16 bits are enough): the draw order is kept in it. A
// picture is three batches: the board under the water, the water (through the water camera:
// soft sprites added into its texture, then the cut-out pass over the channels' insides; or
// plain discs when that camera renders straight to the screen), and the covers and sprites
// over it.
//
// It is the graphics device of the game its front end hands it to (`Frontend::graphics`): it
// realises the render textures that game asks for and runs the water's cut-out pass. It must
// outlive that game.
class Renderer final : public engine::GraphicsDevice {
 public:
  Renderer();
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles the shaders and makes the buffers in the current context; false and the reason
  // when the context cannot run them. Without the cut-out pass (a context that cannot compile
  // it) the water is drawn as plain discs.
  bool Init(std::string* error);
  // Clears the bound framebuffer (width x height pixels) and draws the render list of the
  // scene as its "Main Camera" (and the water camera under it) sees it.
  void Draw(engine::Scene& scene, int width, int height);

  // What the last Draw (with the water camera's pass in it) asked of the GPU.
  const FrameCounts& counts() const { return counts_; }
  // The vertex batches of the last Draw (the water as drawn), for counting their pixels.
  const Frame& frame() const { return *frame_; }

  // engine::GraphicsDevice
  bool SupportsShader(const std::string& shader) const override;
  void Blit(const engine::RenderTexture& source, const engine::Material& material) override;
  void Release(const engine::RenderTexture& texture) override;

 private:
  struct Target {
    std::uint64_t id = 0;
    int width = 0, height = 0;
    unsigned texture = 0, depth = 0, framebuffer = 0;
  };
  bool RealiseTarget(const engine::RenderTexture& texture);
  void FreeTarget();
  void DrawBatch(const void* vertices, std::size_t count);

  std::unique_ptr<Frame> frame_;
  unsigned program_ = 0;
  unsigned cut_out_program_ = 0;
  unsigned vertex_array_ = 0;
  unsigned buffer_ = 0;
  int view_projection_location_ = -1;
  int cut_out_texture_location_ = -1;
  int cut_out_viewport_location_ = -1;
  int cut_out_threshold_location_ = -1;
  int cut_out_depth_location_ = -1;
  int cut_out_view_projection_location_ = -1;
  bool half_float_ = false;  // the water texture can hold sums past 1
  Target target_;
  int width_ = 0, height_ = 0;  // of the picture being drawn
  unsigned screen_framebuffer_ = 0;
  FrameCounts counts_;
};

}  // namespace render
