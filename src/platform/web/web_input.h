// Touch and mouse on the canvas, turned into the engine's touches.
#pragma once

namespace aquaturn::web {

// Registers the canvas's touch and mouse handlers. Positions become device pixels with the
// origin at the bottom left, as the engine's screen is; the mouse acts as one more finger.
// `pixel_ratio` and `css_height` are read through the pointers at every event, so a resize
// needs no new registration.
void ListenForTouches(const double* pixel_ratio, const int* css_height);

// After each frame, with the engine's fixed steps so far: lifts the fingers that were held
// for the game to see them (see TouchHold).
void AfterFrame(long long fixed_steps);

}  // namespace aquaturn::web
