// What the page tells the game (screen, safe area, language, memory) and what the game asks
// of the page (a message over the board, a policy page in a new tab).
#pragma once

#include <string>

#include "engine/device.h"

namespace aquaturn::web {

struct CanvasSize {
  int css_width = 0;  // CSS pixels
  int css_height = 0;
  double pixel_ratio = 1;  // device pixels per CSS pixel
  int width = 0;           // device pixels, what the game draws
  int height = 0;
};

// The canvas's size now (it fills the window).
CanvasSize MeasureCanvas();
// Gives the canvas a drawing buffer of size.width x size.height.
void ResizeCanvas(const CanvasSize& size);

// The device facts for a canvas of `size`; the safe area in device pixels, origin bottom left.
engine::DeviceInfo ReadDeviceInfo(const CanvasSize& size);

// Shows `text` over the board (the game cannot run: refused data, no WebGL2).
void ShowPageError(const std::string& text);
// Puts the level label's text into the page for screen readers (the board is a canvas).
void AnnounceLabel(const std::string& text);
// Opens `url` in a new tab.
void OpenInNewTab(const std::string& url);
// The page was opened with the test switch (?test=1).
bool TestMode();

}  // namespace aquaturn::web
