// A small read-only view of a running game: what a front end shows, tests and tools read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/vec.h"
#include "game/board/level_completion.h"
#include "game/water/grid.h"

namespace aquaturn {

struct PieceView {
  Grid cell;
  int type = 0;
  int direction = 0;             // quarter turns clockwise
  float rotating_direction = 0;  // the turn as drawn, quarter turns
  int rotating_direction_destination = 0;
  bool is_rotating = false;
  float alpha1 = 0, alpha2 = 0;        // the front covers' opacity
  std::vector<std::vector<int>> open;  // per pipe slot: the open sides (0 left .. 3 down)
  std::optional<engine::Vec2> screen;  // the cell's centre in screen pixels, with a camera
};

struct ControlView {
  std::string path;   // under the canvas: "UpperUI/SettingsButton"
  engine::Rect rect;  // screen pixels, origin bottom left
};

struct GameStateView {
  int level_number = 1;
  int layout = 1;
  std::optional<std::string> level_label;
  std::string language;                    // the system language as the device reports it
  std::optional<std::string> translation;  // the game's choice from it
  bool has_board = false;
  int frame = 0;  // the board's fixed steps
  WinStatus win_status = WinStatus::Playing;
  int particles = 0;  // in play
  int grid_x = 0, grid_y = 0;
  std::vector<PieceView> pieces;  // in registration order
  bool settings_open = false;
  bool sound_on = false;
  bool vibration_on = false;
  std::vector<ControlView> controls;  // shown and taking clicks, in scene order
  std::string settings_json;          // the settings store as JSON text
};

// Reads the game of `engine` (in its context).
GameStateView QueryGameState(engine::Engine& engine);

}  // namespace aquaturn
