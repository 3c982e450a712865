// The hint's ring: where the named piece is on the screen, its pulse, and when the hint ends.
#include "game/hint_marker.h"

#include <cmath>
#include <string>

#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/time.h"
#include "engine/ui_image.h"
#include "game/gameplay.h"
#include "game/hint.h"
#include "game/level_objects.h"
#include "game/rotating_pipes.h"

namespace aquaturn {
namespace {

using engine::Color;
using engine::GameObject;

constexpr float kPulsePeriod = 0.9f;  // seconds of one swell of the ring
constexpr float kPulseSwell = 0.1f;   // extra size at the top of the swell
constexpr Color kRing{1.0f, 0.84f, 0.22f, 1};
constexpr Color kBadge{1.0f, 0.66f, 0.16f, 1};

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
  label->AddComponent<engine::TextElement>()->color = Color{1, 1, 1, 1};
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
  if (!piece || !Gameplay::_gameplay || !Gameplay::_gameplay->_main_camera) {
    if (ring->active_self()) ring->SetActive(false);
    return;
  }
  if (!ring->active_self()) ring->SetActive(true);

  // The ring just outside the piece's cell, in screen pixels.
  const engine::Camera& camera = *Gameplay::_gameplay->_main_camera;
  const engine::Vec3 at = piece->_rotating_object->WorldPosition();
  float half_cell = RotatingPipes::_rotating_pipes->_grid_square_size * 0.5f;
  for (const GameObject* o = piece->_rotating_object->parent(); o; o = o->parent())
    half_cell *= std::fabs(o->transform().scale.x);
  const engine::Vec3 centre = camera.WorldToScreenPoint(at);
  const engine::Vec3 edge = camera.WorldToScreenPoint({at.x + half_cell, at.y, at.z});
  const float phase = std::fmod(engine::Time::unscaledTime(), kPulsePeriod) / kPulsePeriod;
  const float swell = 1 + kPulseSwell * (0.5f - 0.5f * std::cos(2 * 3.14159265f * phase));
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

}  // namespace aquaturn
