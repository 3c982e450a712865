// The tutorial hand: which hint shows, where its piece is on the screen, the press.
#include "game/tutorial_hand.h"

#include <algorithm>
#include <cmath>

#include "engine/device.h"
#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/time.h"
#include "engine/ui_image.h"
#include "game/gameplay.h"
#include "game/interface_scene.h"
#include "game/language.h"
#include "game/ui_elements.h"
#include "game/ui_palette.h"

namespace aquaturn {
namespace {

using engine::Color;
using engine::GameObject;
using Shape = engine::UiImage::Shape;

constexpr float kPi = 3.14159265f;

}  // namespace

TutorialHand* BuildTutorialHand(GameObject& canvas) {
  GameObject* holder = canvas.CreateChild("TutorialHand");
  auto* view = holder->AddComponent<TutorialHand>();
  view->hand = ui::Element(holder, "Hand", 0, false);
  auto* look = ui::Look(view->hand, Shape::None, Color{0, 0, 0, 0});
  look->icon = "hand";
  look->icon_color = ui::palette::kHand;
  look->icon_size = 1;
  view->label = ui::Element(holder, "Label", 0, false);
  ui::Look(view->label, Shape::RoundedRect, ui::palette::kTutorialLabel, 1);
  ui::Text(ui::Element(view->label, "Text", 0, false), "Tap to turn", ui::palette::kOnColor);
  view->hand->SetActive(false);
  view->label->SetActive(false);
  return view;
}

void TutorialHand::Update() {
  // The hint shown now, if any.
  const GameObject* shown = nullptr;
  const GameObject* level = Gameplay::_current_level_object;
  if (const GameObject* tutorial = level ? level->Find("Tutorial") : nullptr;
      tutorial && tutorial->ActiveInHierarchy()) {
    for (const auto& h : tutorial->children()) {
      if (auto* sprite = h->GetComponent<engine::SpriteRenderer>()) sprite->enabled = false;
      if (h->active_self() && !shown) shown = h.get();
    }
  }
  const Gameplay* g = Gameplay::_gameplay;
  if (!shown || !g || !g->_main_camera) {
    if (hand->active_self()) hand->SetActive(false);
    if (label->active_self()) label->SetActive(false);
    return;
  }
  if (!hand->active_self()) hand->SetActive(true);
  if (!label->active_self()) label->SetActive(true);

  const engine::DeviceInfo& device = engine::Device::info();
  const float u = InterfaceLayout::UnitFor(device);
  const engine::Vec3 at = g->_main_camera->WorldToScreenPoint(shown->WorldPosition());
  // The press: the hand comes down onto the piece and lifts, with the hint's own rhythm.
  float phase = 0;
  if (const auto* animator = shown->GetComponent<engine::Animator>()) {
    const float t = std::max(engine::Time::time() - animator->last_trigger_time(), 0.0f);
    phase = std::fmod(t, kPressPeriod) / kPressPeriod;
  }
  const float press = 0.5f - 0.5f * std::cos(2 * kPi * phase);  // 1 with the finger down
  const float size = 86 * u * (1 - 0.08f * press);
  const float lift = (1 - press) * 14 * u;
  // The icon's fingertip is at (-0.25, 0.95) of its half size, from its centre.
  const float half = size * 0.5f;
  const float cx = at.x + 0.25f * half + lift, cy = at.y - 0.95f * half - lift;
  ui::Place(hand, {cx - half, cy - half, size, size});

  const float w = 150 * u, h = 32 * u;
  const engine::Rect safe = device.safe_area;
  // Above the piece, or under the hand where the top bar (it sits close over the board) or the
  // screen's top leaves no room for it.
  const HudFrame hud = FitHud(device);
  const float room_top =
      hud.beside ? safe.y + safe.height - 80 * u : hud.top - (HudFrame::kTopBlock + 4) * hud.unit;
  float ly = at.y + 58 * u;
  if (ly + h > std::min(room_top, safe.y + safe.height - 80 * u)) ly = at.y - 48 * u - h - size;
  const float lx = std::clamp(at.x - w * 0.5f, safe.x + 8 * u, safe.x + safe.width - w - 8 * u);
  ui::Place(label, {lx, ly, w, h});
  GameObject* text = label->Find("Text");
  ui::Place(text, {lx, ly, w, h}, 17 * u);
  text->GetComponent<engine::TextElement>()->text = Tr("Tap to turn");
}

}  // namespace aquaturn
