// The hint's ring: where the named piece is on the screen, its pulse, and when the hint ends.
#include "game/hint_marker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/device.h"
#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/time.h"
#include "engine/ui_image.h"
#include "game/board/level_objects.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "game/hint.h"
#include "game/ui_palette.h"

namespace aquaturn {
namespace {

using engine::Color;
using engine::GameObject;

constexpr float kPulsePeriod = 0.9f;  // seconds of one swell of the ring
constexpr float kPulseSwell = 0.1f;   // extra size at the top of the swell
constexpr Color kRing = ui::palette::kFocus;
constexpr Color kBadge = ui::palette::kHint;
constexpr Color kWay = ui::palette::kWay;
constexpr float kWayWidth = 0.22f;  // of a cell

GameObject* Element(GameObject* parent, const char* name) {
  GameObject* o = parent->CreateChild(name);
  auto* rect = o->AddComponent<engine::UiRect>();
  rect->takes_pointers = false;
  return o;
}

// The piece the hint names on the board now, or nullptr when that cell holds none.
RotatingPipe* HintedPiece(const Hint& hint) {
  RotatingPipes* board = RotatingPipes::_rotating_pipes;
  if (!board || hint.column < 0 || hint.row < 0 || hint.column >= board->_grid_size_x ||
      hint.row >= board->_grid_size_y)
    return nullptr;
  RotatingPipe* piece = board->PipeAt(hint.column, hint.row);
  return piece && piece->_rotating_object ? piece : nullptr;
}

}  // namespace

HintMarker* BuildHintMarker(GameObject& canvas) {
  GameObject* holder = canvas.CreateChild("Hint");
  auto* marker = holder->AddComponent<HintMarker>();
  marker->path = Element(holder, "Path");
  marker->ring = Element(holder, "Ring");
  auto* look = marker->ring->AddComponent<engine::UiImage>();
  look->shape = engine::UiImage::Shape::None;
  look->icon = "ring";
  look->icon_color = kRing;
  look->icon_size = 1;
  marker->badge = Element(marker->ring, "Badge");
  auto* badge_look = marker->badge->AddComponent<engine::UiImage>();
  badge_look->shape = engine::UiImage::Shape::Circle;
  badge_look->color = kBadge;
  badge_look->shadow = 0.1f;
  GameObject* label = Element(marker->badge, "Label");
  label->AddComponent<engine::TextElement>()->color = ui::palette::kOnColor;
  marker->ring->SetActive(false);
  return marker;
}

void HintMarker::Update() {
  const Hint& hint = RewardedHint::Current();
  RotatingPipe* piece = hint.found ? HintedPiece(hint) : nullptr;
  if (piece &&
      (!tracking_ || hint.column != column_ || hint.row != row_ || hint.quarter_turns != turns_)) {
    // A new hint: note the board it was worked out for.
    tracking_ = true;
    column_ = hint.column;
    row_ = hint.row;
    turns_ = hint.quarter_turns;
    level_ = Gameplay::_current_level_object;
    level_number_ = Gameplay::_level_number;
    destination_ = last_seen_ = piece->_data._rotating_direction_destination;
  }
  // Each tap on the piece is one clockwise quarter turn more; a retry turns it back.
  const int destination = piece ? piece->_data._rotating_direction_destination : 0;
  const int remaining = turns_ - (destination - destination_);
  if (tracking_ &&
      (!piece || level_ != Gameplay::_current_level_object ||
       level_number_ != Gameplay::_level_number || destination < last_seen_ || remaining <= 0)) {
    RewardedHint::Clear();
    tracking_ = false;
    piece = nullptr;
  }
  last_seen_ = destination;
  if (piece && tracking_) {
    // A turn of another piece (or an undo) leaves a board the hint was not worked out for:
    // work it out again, so it never points at a solution the board has left.
    std::vector<int> now = BoardDirections();
    if (now.size() == hint.directions.size() && hint.piece >= 0 &&
        static_cast<std::size_t>(hint.piece) < now.size()) {
      now[static_cast<std::size_t>(hint.piece)] -= destination - destination_;
      if (now != hint.directions) {
        RewardedHint::Give();
        tracking_ = false;
        Update();
        return;
      }
    }
  }
  if (!piece || !Gameplay::_gameplay || !Gameplay::_gameplay->_main_camera) {
    if (ring->active_self()) ring->SetActive(false);
    ShowPath(hint, false);
    return;
  }
  if (!ring->active_self()) ring->SetActive(true);
  ShowPath(hint, true);

  // The ring just outside the piece's cell, in screen pixels.
  const engine::Camera& camera = *Gameplay::_gameplay->_main_camera;
  const engine::Vec3 at = piece->_rotating_object->WorldPosition();
  float half_cell = RotatingPipes::_rotating_pipes->_grid_square_size * 0.5f;
  for (const GameObject* o = piece->_rotating_object->parent(); o; o = o->parent())
    half_cell *= std::fabs(o->transform().scale.x);
  const engine::Vec3 centre = camera.WorldToScreenPoint(at);
  const engine::Vec3 edge = camera.WorldToScreenPoint({at.x + half_cell, at.y, at.z});
  const float phase = std::fmod(engine::Time::unscaledTime(), kPulsePeriod) / kPulsePeriod;
  const float swell = engine::Device::info().reduced_motion
                          ? 1 + kPulseSwell * 0.5f
                          : 1 + kPulseSwell * (0.5f - 0.5f * std::cos(2 * 3.14159265f * phase));
  const float r = std::fabs(edge.x - centre.x) * 1.08f * swell;
  ring->GetComponent<engine::UiRect>()->rect = {centre.x - r, centre.y - r, 2 * r, 2 * r};
  const float b = r * 0.42f;
  const engine::Rect badge_rect{centre.x + r * 0.62f - b, centre.y + r * 0.62f - b, 2 * b, 2 * b};
  badge->GetComponent<engine::UiRect>()->rect = badge_rect;
  GameObject* label = badge->Find("Label");
  label->GetComponent<engine::UiRect>()->rect = badge_rect;
  auto* text = label->GetComponent<engine::TextElement>();
  text->text = std::to_string(remaining);
  text->size = b * 1.3f;
}

void HintMarker::ShowPath(const Hint& hint, bool shown) {
  std::size_t used = 0;
  RotatingPipes* board = RotatingPipes::_rotating_pipes;
  if (shown && board && Gameplay::_gameplay && Gameplay::_gameplay->_main_camera) {
    const engine::Camera& camera = *Gameplay::_gameplay->_main_camera;
    for (const HintSegment& leg : hint.path) {
      if (leg.column < 0 || leg.row < 0 || leg.column >= board->_grid_size_x ||
          leg.row >= board->_grid_size_y)
        continue;
      RotatingPipe* p = board->PipeAt(leg.column, leg.row);
      if (!p || !p->_rotating_object) continue;
      // The cell's centre and the middle of its side on the screen (the board may be scaled).
      const engine::Vec3 at = p->_rotating_object->WorldPosition();
      float half_cell = board->_grid_square_size * 0.5f;
      for (const GameObject* o = p->_rotating_object->parent(); o; o = o->parent())
        half_cell *= std::fabs(o->transform().scale.x);
      static constexpr float kOut[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
      const engine::Vec3 c = camera.WorldToScreenPoint(at);
      const engine::Vec3 e = camera.WorldToScreenPoint(
          {at.x + kOut[leg.side][0] * half_cell, at.y + kOut[leg.side][1] * half_cell, at.z});
      const float w = std::fabs((e.x - c.x) + (e.y - c.y)) * 2 * kWayWidth;
      const float x0 = std::min(c.x, e.x) - w * 0.5f, x1 = std::max(c.x, e.x) + w * 0.5f;
      const float y0 = std::min(c.y, e.y) - w * 0.5f, y1 = std::max(c.y, e.y) + w * 0.5f;
      if (used >= path->children().size()) {
        GameObject* o = Element(path, ("Leg" + std::to_string(used)).c_str());
        auto* look = o->AddComponent<engine::UiImage>();
        look->shape = engine::UiImage::Shape::RoundedRect;
        look->color = kWay;
        look->roundness = 1;
      }
      GameObject* o = path->children()[used].get();
      o->GetComponent<engine::UiRect>()->rect = {x0, y0, x1 - x0, y1 - y0};
      if (!o->active_self()) o->SetActive(true);
      ++used;
    }
  }
  for (std::size_t k = used; k < path->children().size(); ++k) {
    GameObject* o = path->children()[k].get();
    if (o->active_self()) o->SetActive(false);
  }
}

}  // namespace aquaturn
