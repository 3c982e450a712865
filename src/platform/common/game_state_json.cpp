// Writing a game's state view as JSON.
#include "platform/common/game_state_json.h"

#include <cmath>

namespace aquaturn::platform {
namespace {

using Json = nlohmann::json;

// Floats rounded to 1e-4 so that lines stay short and readable.
double Round(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

}  // namespace

Json PieceJson(const PieceView& p, const StateJsonPlaces& places) {
  Json piece;
  piece["cell"] = Json::array({p.cell.x, p.cell.y});
  piece["type"] = p.type;
  piece["direction"] = p.direction;
  piece["rotating_direction"] = Round(p.rotating_direction);
  piece["rotating_direction_destination"] = p.rotating_direction_destination;
  piece["is_rotating"] = p.is_rotating;
  piece["alpha1"] = Round(p.alpha1);
  piece["alpha2"] = Round(p.alpha2);
  piece["open"] = p.open;
  if (places.point && places.point_key && p.screen)
    piece[places.point_key] = places.point(*p.screen);
  return piece;
}

Json GameStateJson(const GameStateView& v, const StateJsonPlaces& places) {
  Json s;
  s["level_number"] = v.level_number;
  s["layout"] = v.layout;
  if (v.level_label) s["level_label"] = *v.level_label;
  s["language"] = v.language;
  if (v.translation) s["translation"] = *v.translation;
  if (v.has_board) {
    s["frame"] = v.frame;
    s["win_status"] = WinStatusName(v.win_status);
    s["particles"] = v.particles;
    s["grid_size"] = Json::array({v.grid_x, v.grid_y});
    Json pieces = Json::array();
    for (const PieceView& p : v.pieces) pieces.push_back(PieceJson(p, places));
    s["pieces"] = pieces;
  }
  s["settings_open"] = v.settings_open;
  s["sound_on"] = v.sound_on;
  s["vibration_on"] = v.vibration_on;
  if (places.control) {
    Json controls = Json::object();
    for (const ControlView& c : v.controls) controls[c.path] = places.control(c.rect);
    s["controls"] = controls;
  }
  Json settings = Json::parse(v.settings_json, nullptr, false);
  s["settings"] = settings.is_discarded() ? Json::object() : settings;
  return s;
}

}  // namespace aquaturn::platform
