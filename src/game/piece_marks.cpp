// The bolts of the pieces that turn in vain: where they sit on the screen.
#include "game/piece_marks.h"

#include <cmath>
#include <string>

#include "engine/pointer_events.h"
#include "engine/ui_image.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "game/levels/solver.h"
#include "game/ui_elements.h"
#include "game/ui_palette.h"

namespace aquaturn {

PieceMarks* BuildPieceMarks(engine::GameObject& canvas) {
  engine::GameObject* holder = canvas.CreateChild("PieceMarks");
  // One mark for every piece a board can hold, made here: levels come and go, the marks stay.
  for (int k = 0; k < RotatingPipes::MAX_ROTATING_OBJECTS; ++k) {
    engine::GameObject* mark = ui::Element(holder, "Mark" + std::to_string(k), 0, false);
    auto* look = ui::Look(mark, engine::UiImage::Shape::None, {0, 0, 0, 0});
    look->icon = "bolts";
    look->icon_color = ui::palette::kBolts;
    look->icon_size = 1;
    mark->SetActive(false);
  }
  return holder->AddComponent<PieceMarks>();
}

void PieceMarks::Update() {
  engine::GameObject* holder = game_object();
  std::size_t used = 0;
  const RotatingPipes* board = RotatingPipes::_rotating_pipes;
  const Gameplay* g = Gameplay::_gameplay;
  const engine::GameObject* level = Gameplay::_current_level_object;
  if (board && g && g->_main_camera && level && level->ActiveInHierarchy()) {
    const engine::Camera& camera = *g->_main_camera;
    for (int k = 0; k < board->_number_of_rotating_objects; ++k) {
      const Grid cell = board->_rotating_object_grid_index[k];
      const RotatingPipe* p = board->PipeAt(cell.x, cell.y);
      if (!p || !p->_rotating_object || RotationPeriod(p->_type) != 1) continue;
      const engine::Vec3 at = p->_rotating_object->WorldPosition();
      float half = board->_grid_square_size * 0.5f;
      for (const engine::GameObject* o = p->_rotating_object->parent(); o; o = o->parent())
        half *= std::fabs(o->transform().scale.x);
      const engine::Vec3 c = camera.WorldToScreenPoint(at);
      const engine::Vec3 e = camera.WorldToScreenPoint({at.x + half, at.y, at.z});
      const float h = std::fabs(e.x - c.x);  // half a cell, pixels
      if (used >= holder->children().size()) break;
      engine::GameObject* mark = holder->children()[used++].get();
      ui::Place(mark, {c.x - h, c.y - h, 2 * h, 2 * h});
      if (!mark->active_self()) mark->SetActive(true);
    }
  }
  for (std::size_t k = used; k < holder->children().size(); ++k)
    if (holder->children()[k]->active_self()) holder->children()[k]->SetActive(false);
}

}  // namespace aquaturn
