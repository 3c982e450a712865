// Touch and mouse on the canvas, posted to the game's engine.
#pragma once

#include "engine/engine.h"

namespace aquaturn::web {

// Registers the canvas's touch and mouse handlers, which post every event to `engine`.
// Positions become device pixels with the origin at the bottom left, as the engine's screen
// is; the mouse is the engine's one mouse pointer. `pixel_ratio` and `css_height` are read
// through the pointers at every event, so a resize needs no new registration.
void ListenForTouches(engine::Engine* engine, const double* pixel_ratio, const int* css_height);
// The game is going: events are dropped until the next ListenForTouches.
void StopListening();

}  // namespace aquaturn::web
