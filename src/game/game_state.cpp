// Reading the view of a running game.
#include "game/game_state.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "framework/sound_blaster.h"
#include "framework/translate_script.h"
#include "framework/vibrations_control.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"

namespace aquaturn {
namespace {

void AddControls(const engine::GameObject& o, const std::string& path,
                 std::vector<ControlView>* controls) {
  if (!o.active_self()) return;
  const auto* rect = o.GetComponent<engine::UiRect>();
  if (rect && rect->takes_pointers && !path.empty()) controls->push_back({path, rect->rect});
  for (const auto& child : o.children()) {
    AddControls(*child, path.empty() ? child->name() : path + "/" + child->name(), controls);
  }
}

}  // namespace

GameStateView QueryGameState(engine::Engine& engine) {
  engine::Context::Scope in(engine.context());
  GameStateView v;
  v.level_number = Gameplay::_level_number;
  v.layout = Gameplay::GetRealLevel(v.level_number);
  engine::Scene& scene = engine.scene();
  if (engine::GameObject* label = scene.Find("Canvas/UpperUI/Level/Text")) {
    if (auto* text = label->GetComponent<engine::TextElement>()) v.level_label = text->text;
  }
  v.language = engine::Device::info().language;
  if (TranslateScript::_translate_script)
    v.translation = TranslateScript::_translate_script->_language;
  const Gameplay* g = Gameplay::_gameplay;
  v.settings_open = g && g->_settings && g->_settings->active_self();
  v.sound_on = SoundBlaster::_sound_blaster && SoundBlaster::GetAudioStatus();
  v.vibration_on = VibrationsControl::_vibration_control && VibrationsControl::GetVibrationStatus();
  if (const engine::GameObject* canvas = scene.Find("Canvas"))
    AddControls(*canvas, "", &v.controls);
  v.settings_json = engine::Engine::settings().ToJson();

  const RotatingPipes* board = RotatingPipes::_rotating_pipes;
  if (!board) return v;
  v.has_board = true;
  v.frame = board->_frame;
  v.win_status = board->_completion._win_status;
  v.particles = board->_water._number_of_enabled_balls;
  v.grid_x = board->_grid_size_x;
  v.grid_y = board->_grid_size_y;
  const engine::Camera* camera = g ? g->_main_camera : nullptr;
  for (int k = 0; k < board->_number_of_rotating_objects; ++k) {
    const Grid cell = board->_rotating_object_grid_index[static_cast<std::size_t>(k)];
    const RotatingPipe* p = board->PipeAt(cell.x, cell.y);
    if (!p) continue;
    PieceView piece;
    piece.cell = cell;
    piece.type = p->_type;
    piece.direction = p->_data._direction;
    piece.rotating_direction = p->_data._rotating_direction;
    piece.rotating_direction_destination = p->_data._rotating_direction_destination;
    piece.is_rotating = p->_data._is_rotating;
    piece.alpha1 = p->_data._alpha1;
    piece.alpha2 = p->_data._alpha2;
    for (int slot = 0; slot < RotatingPipes::NumberOfPipesInGrid(p->_type); ++slot) {
      std::vector<int> sides;
      for (int side = 0; side < 4; ++side) {
        if (board->_grid_connected[cell.x][cell.y][slot][side]) sides.push_back(side);
      }
      piece.open.push_back(sides);
    }
    if (camera) {
      const engine::Vec2 c = board->GridCenterPosition(cell);
      const engine::Vec3 s = camera->WorldToScreenPoint({c.x, c.y, 0});
      piece.screen = engine::Vec2{s.x, s.y};
    }
    v.pieces.push_back(std::move(piece));
  }
  return v;
}

}  // namespace aquaturn
