// The keyboard's focus on the board: moving it, turning with it, drawing it.
#include "game/keyboard_focus.h"

#include <cmath>

#include "engine/input.h"
#include "engine/pointer_events.h"
#include "engine/ui_image.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "game/ui_elements.h"
#include "game/ui_palette.h"

namespace aquaturn {

KeyboardFocus* BuildKeyboardFocus(engine::GameObject& canvas) {
  engine::GameObject* holder = canvas.CreateChild("KeyboardFocus");
  auto* focus = holder->AddComponent<KeyboardFocus>();
  focus->ring = ui::Element(holder, "Ring", 0, false);
  auto* look = ui::Look(focus->ring, engine::UiImage::Shape::None, {0, 0, 0, 0});
  look->icon = "focus";
  look->icon_color = ui::palette::kFocus;
  look->icon_size = 1;
  focus->ring->SetActive(false);
  return focus;
}

KeyboardFocus::~KeyboardFocus() {
  if (_keyboard_focus == this) _keyboard_focus = nullptr;
}

bool KeyboardFocus::Valid() const {
  const RotatingPipes* board = RotatingPipes::_rotating_pipes;
  return board && column_ >= 0 && row_ >= 0 && column_ < board->_grid_size_x &&
         row_ < board->_grid_size_y && board->PipeAt(column_, row_) &&
         level_ == Gameplay::_current_level_object;
}

bool KeyboardFocus::OnKey(const std::string& key) {
  RotatingPipes* board = RotatingPipes::_rotating_pipes;
  if (!board || !Gameplay::_current_level_object) return false;
  // A panel over the board (settings, the level map, the editor) takes no key for the board.
  if (Gameplay::_gameplay && Gameplay::_gameplay->BoardCovered()) return false;
  if (key == "undo") return Gameplay::_gameplay && Gameplay::_gameplay->Undo();
  const bool move = key == "left" || key == "right" || key == "up" || key == "down";
  if (!move && key != "turn") return false;
  if (!shown_ || !Valid()) {
    // First the piece nearest the board's middle.
    float best = 1e9f;
    for (int k = 0; k < board->_number_of_rotating_objects; ++k) {
      const Grid g = board->_rotating_object_grid_index[k];
      const engine::Vec2 c = board->GridCenterPosition(g);
      const float d = c.x * c.x + c.y * c.y;
      if (d < best) best = d, column_ = g.x, row_ = g.y;
    }
    level_ = Gameplay::_current_level_object;
    shown_ = column_ >= 0;
    if (move || !shown_) return shown_;
  }
  if (move) {
    const int dx = key == "left" ? -1 : key == "right" ? 1 : 0;
    const int dy = key == "down" ? -1 : key == "up" ? 1 : 0;
    int best_x = -1, best_y = -1;
    float best = 1e9f;
    for (int k = 0; k < board->_number_of_rotating_objects; ++k) {
      const Grid g = board->_rotating_object_grid_index[k];
      const int ahead = (g.x - column_) * dx + (g.y - row_) * dy;
      const int aside = std::abs((g.x - column_) * dy) + std::abs((g.y - row_) * dx);
      if (ahead <= 0) continue;
      const float d = static_cast<float>(ahead) + 2.0f * static_cast<float>(aside);
      if (d < best) best = d, best_x = g.x, best_y = g.y;
    }
    if (best_x >= 0) column_ = best_x, row_ = best_y;
    return true;
  }
  // Turn: a tap at the piece's centre, taken by the board's next step.
  board->_pieces._key_tap = true;
  board->_pieces._key_tap_position = board->GridCenterPosition({column_, row_, 0});
  return true;
}

void KeyboardFocus::Update() {
  if (engine::Input::touchCount() > 0) shown_ = false;  // a finger on the board takes over
  const Gameplay* g = Gameplay::_gameplay;
  if (!shown_ || !Valid() || !g || !g->_main_camera || g->BoardCovered()) {
    if (ring->active_self()) ring->SetActive(false);
    return;
  }
  const RotatingPipes* board = RotatingPipes::_rotating_pipes;
  const RotatingPipe* p = board->PipeAt(column_, row_);
  const engine::Vec3 at =
      p->_rotating_object ? p->_rotating_object->WorldPosition() : engine::Vec3{0, 0, 0};
  float half = board->_grid_square_size * 0.5f;
  if (p->_rotating_object)
    for (const engine::GameObject* o = p->_rotating_object->parent(); o; o = o->parent())
      half *= std::fabs(o->transform().scale.x);
  const engine::Vec3 c = g->_main_camera->WorldToScreenPoint(at);
  const engine::Vec3 e = g->_main_camera->WorldToScreenPoint({at.x + half, at.y, at.z});
  const float h = std::fabs(e.x - c.x) * 0.98f;
  ui::Place(ring, {c.x - h, c.y - h, 2 * h, 2 * h});
  if (!ring->active_self()) ring->SetActive(true);
}

}  // namespace aquaturn
