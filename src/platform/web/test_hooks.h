// State and controls that only a page opened with ?test=1 exposes, for the browser tests.
#pragma once

#include "game/game_scene.h"

namespace aquaturn::web {

// Keeps the game data (for the full-board measurement) and sets up window.aquaturnTest.
void EnableTestHooks(const GameData& data);
// After each frame: publishes the game's state and the frame's cost (milliseconds of the main
// thread, fixed steps run).
void AfterTestFrame(double cost_ms, int fixed_steps, double pixel_ratio, int css_height);

}  // namespace aquaturn::web

// window.aquaturnTest.call(name, argument): the settings panel's controls and the measurement
// boards. 1 when done, 0 for an unknown name or outside test mode.
extern "C" int aquaturn_test_call(const char* name, const char* argument);
