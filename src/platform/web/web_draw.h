// The one place the browser front end reaches the renderer: set up once, draw each frame.
#pragma once

#include <string>

#include "engine/graphics.h"
#include "engine/scene.h"
#include "render/frame_counts.h"

namespace aquaturn::web {

// Makes the WebGL2 context on the canvas and prepares the renderer with the interface font
// (`font_atlas`, the bytes of the package's "font/font.atlas", named `atlas_name` in messages);
// false and the reason when the browser cannot.
bool InitDrawing(const std::string& font_atlas, const std::string& atlas_name, std::string* error);
// The renderer, for the game to run its full-screen passes through (nullptr before
// InitDrawing succeeded).
engine::GraphicsDevice* DrawingDevice();
// What the last frame asked of the GPU (zeros before the first).
render::FrameCounts LastFrameCounts();
// Draws the scene into the canvas's drawing buffer of width x height device pixels.
void DrawFrame(engine::Scene& scene, int width, int height);

}  // namespace aquaturn::web
