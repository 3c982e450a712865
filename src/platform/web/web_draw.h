// The one place the browser front end reaches the renderer: set up once, draw each frame.
#pragma once

#include <string>

#include "engine/scene.h"

namespace aquaturn::web {

// Makes the WebGL2 context on the canvas and prepares the renderer; false and the reason when
// the browser cannot.
bool InitDrawing(std::string* error);
// Draws the scene into the canvas's drawing buffer of width x height device pixels.
void DrawFrame(engine::Scene& scene, int width, int height);

}  // namespace aquaturn::web
