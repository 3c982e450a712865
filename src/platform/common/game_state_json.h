// The one JSON writer of a game's state view, for the state line, the desktop's state file and
// the browser's test state. Each front end says how a screen point and a control's rectangle
// are written in its own coordinates (window points, page pixels); without them the pieces
// and controls carry no place.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "game/game_state.h"

namespace aquaturn::platform {

struct StateJsonPlaces {
  const char* point_key = nullptr;  // "window", "page": the key of a piece's place
  std::function<nlohmann::json(engine::Vec2 screen)> point;
  std::function<nlohmann::json(const engine::Rect& screen)> control;
};

// One piece: cell, type, direction, the turn as drawn and its destination, whether it turns,
// the covers' opacity, the open sides per slot, and its place when `places` writes one.
nlohmann::json PieceJson(const PieceView& piece, const StateJsonPlaces& places = {});

// The whole view: level_number, layout, level_label, language, translation, settings_open,
// sound_on, vibration_on, settings; with a board frame, win_status (by name), particles,
// grid_size and pieces; controls by path when `places` writes them.
nlohmann::json GameStateJson(const GameStateView& view, const StateJsonPlaces& places = {});

}  // namespace aquaturn::platform
