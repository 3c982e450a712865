// The interface renderer: panels, buttons, icons and distance-field text over the world.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "render/frame_counts.h"
#include "render/ui_batch.h"
#include "render/ui_font_atlas.h"

namespace render {

// Builds the interface batch of the scene's "Canvas" on the CPU (no GL; tests read it).
// Rectangles are in the device's screen pixels; `pixel_scale` framebuffer pixels per screen
// pixel (a browser's device pixel ratio when the screen is given in CSS pixels).
void BuildUiBatch(engine::Scene& scene, const FontAtlas& font, float pixel_scale, float time,
                  UiBatch* batch);

// Adds the screen fade over everything already in `batch`: every shown "fade" sprite under
// the Canvas, as a rectangle over the whole framebuffer (width x height pixels) in the
// sprite's colour and alpha.
void AddScreenFade(const engine::Scene& scene, float width, float height, UiBatch* batch);

// Draws it: one shader, one texture (the font), one draw call, after the world.
class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Compiles the shader and uploads the font atlas (the bytes of "font.atlas") in the current
  // context; false and the reason when either fails (the caller names the file).
  bool Init(const std::vector<std::uint8_t>& font_atlas, std::string* error);
  // Adds a language's own glyphs (the bytes of "font_<code>.atlas") and uploads the font again;
  // false and the reason when they are no atlas or do not fit the interface font.
  bool AddGlyphs(const std::vector<std::uint8_t>& language_atlas, std::string* error);
  // Draws over what the bound framebuffer (width x height pixels) holds.
  void Draw(engine::Scene& scene, int width, int height, float pixel_scale);

  const UiBatch& batch() const { return batch_; }
  // What the last Draw asked of the GPU.
  const FrameCounts& counts() const { return counts_; }

 private:
  FontAtlas font_;
  UiBatch batch_;
  unsigned program_ = 0;
  unsigned vertex_array_ = 0;
  unsigned buffer_ = 0;
  unsigned texture_ = 0;
  int screen_location_ = -1;
  int atlas_location_ = -1;
  FrameCounts counts_;
};

}  // namespace render
