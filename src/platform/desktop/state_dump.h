// The desktop game's state as JSON, for tests that drive the window from outside.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace aquaturn::desktop {

struct WindowFacts {
  int window_width, window_height;      // points, what a mouse pointer moves in
  int drawable_width, drawable_height;  // pixels
  bool debug_overlay;
  bool paused;
  const std::vector<std::string>* dev_panel;  // the developer panel's lines; null when hidden
};

// Writes the level, the fixed-step count and every piece with its cell, type, direction and
// where its centre is in the window (points from the top left), whether the settings panel is
// open and where each shown interface control's centre is, replacing `path` atomically.
// False when the file cannot be written (logged).
bool WriteStateDump(const std::string& path, engine::Engine& engine, const WindowFacts& window);

}  // namespace aquaturn::desktop
