// Writing the desktop state file.
#include "platform/desktop/state_dump.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/json_text.h"
#include "engine/log.h"
#include "engine/pointer_events.h"
#include "engine/time.h"
#include "framework/translate_script.h"
#include "game/gameplay.h"
#include "game/rotating_pipes.h"
#include "platform/common/replace_file.h"

namespace aquaturn::desktop {
namespace {

// Every shown interface control that takes clicks, by its path under the canvas
// ("UpperUI/SettingsButton"), at its centre in window points from the top left.
void AddControls(const engine::GameObject& o, const std::string& path, const WindowFacts& window,
                 nlohmann::ordered_json* controls) {
  if (!o.active_self()) return;
  const auto* rect = o.GetComponent<engine::UiRect>();
  if (rect && rect->takes_pointers && !path.empty() && window.drawable_width > 0 &&
      window.drawable_height > 0) {
    const engine::Rect& r = rect->rect;
    const double sx = static_cast<double>(window.window_width) / window.drawable_width;
    const double sy = static_cast<double>(window.window_height) / window.drawable_height;
    (*controls)[path] = {std::lround((r.x + r.width / 2) * sx),
                         std::lround((window.drawable_height - (r.y + r.height / 2)) * sy)};
  }
  for (const auto& child : o.children()) {
    AddControls(*child, path.empty() ? child->name() : path + "/" + child->name(), window,
                controls);
  }
}

}  // namespace

bool WriteStateDump(const std::string& path, engine::Engine& engine, const WindowFacts& window) {
  nlohmann::ordered_json state;
  state["frames"] = engine::Time::frameCount();
  state["fixed_steps"] = engine.fixed_steps();
  state["window"] = {window.window_width, window.window_height};
  state["drawable"] = {window.drawable_width, window.drawable_height};
  state["screen"] = {engine::Device::info().screen_width, engine::Device::info().screen_height};
  state["language"] = TranslateScript::GetLanguage();
  state["debug_overlay"] = window.debug_overlay;
  state["paused"] = window.paused;
  if (window.dev_panel) state["dev_panel"] = *window.dev_panel;
  state["level_number"] = Gameplay::_level_number.get();
  nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
  RotatingPipes* board = RotatingPipes::_rotating_pipes;
  const engine::Camera* camera = Gameplay::_gameplay ? Gameplay::_gameplay->_main_camera : nullptr;
  if (board) {
    state["win_status"] = static_cast<int>(board->_completion._win_status);
    for (int k = 0; k < board->_number_of_rotating_objects; ++k) {
      const Grid g = board->_rotating_object_grid_index[static_cast<std::size_t>(k)];
      const RotatingPipe* p = board->PipeAt(g.x, g.y);
      if (!p) continue;
      nlohmann::ordered_json piece;
      piece["cell"] = {g.x, g.y};
      piece["type"] = p->_type;
      piece["direction"] = p->_data._direction;
      piece["is_rotating"] = p->_data._is_rotating;
      if (camera && window.drawable_width > 0 && window.drawable_height > 0) {
        const engine::Vec2 c = board->GridCenterPosition(g);
        const engine::Vec3 s = camera->WorldToScreenPoint({c.x, c.y, 0});
        const double sx = static_cast<double>(window.window_width) / window.drawable_width;
        const double sy = static_cast<double>(window.window_height) / window.drawable_height;
        piece["window"] = {std::lround(s.x * sx), std::lround((window.drawable_height - s.y) * sy)};
      }
      pieces.push_back(piece);
    }
  }
  state["pieces"] = pieces;
  state["settings_open"] = Gameplay::_gameplay && Gameplay::_gameplay->_settings &&
                           Gameplay::_gameplay->_settings->active_self();
  nlohmann::ordered_json controls = nlohmann::ordered_json::object();
  if (const engine::GameObject* canvas = engine.scene().Find("Canvas"))
    AddControls(*canvas, "", window, &controls);
  state["controls"] = controls;

  // Written every ten frames for the tests that read it: replaced whole, not synced to the disk.
  if (std::string why;
      !platform::ReplaceFile(path, engine::JsonDump(state, 1) + "\n", &why, false)) {
    engine::Log::Error("State file " + path + " cannot be written: " + why);
    return false;
  }
  return true;
}

}  // namespace aquaturn::desktop
