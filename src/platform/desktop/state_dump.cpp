// Writing the desktop state file.
#include "platform/desktop/state_dump.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "framework/translate_script.h"
#include "game/gameplay.h"
#include "game/rotating_pipes.h"

namespace aquaturn::desktop {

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
  state["level_number"] = Gameplay::_level_number;
  nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
  RotatingPipes* board = RotatingPipes::_rotating_pipes;
  const engine::Camera* camera = Gameplay::_gameplay ? Gameplay::_gameplay->_main_camera : nullptr;
  if (board) {
    state["win_status"] = static_cast<int>(board->_win_status);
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

  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  const std::string text = state.dump(1) + "\n";
  const bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f && std::fclose(f) != 0) return false;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    engine::Log::Error("State file " + path + " cannot be written");
    return false;
  }
  return true;
}

}  // namespace aquaturn::desktop
