// The win card: when it shows, what it says, where it sits.
#include "game/win_card.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/time.h"
#include "engine/ui_image.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "game/interface_scene.h"
#include "game/language.h"
#include "game/progress.h"
#include "game/ui_elements.h"
#include "game/ui_palette.h"

namespace aquaturn {
namespace {

using engine::GameObject;
using Shape = engine::UiImage::Shape;

using namespace ui::palette;
constexpr Color kSoft = kSoftInk;
constexpr Color kUnearned = kQuiet;
constexpr int kLayer = 8;           // over the bars, under the panels
constexpr float kEntrance = 0.25f;  // seconds the card takes to rise into place
constexpr float kStarGap = 0.15f;   // seconds between two earned stars landing
constexpr float kStarLand = 0.22f;  // seconds one star takes to land

// The size of an earned star `since` seconds after it starts to land: from nothing to a
// quarter past its size in the first 60 per cent of the landing, then settling.
float Landing(float since) {
  const float p = std::clamp(since / kStarLand, 0.0f, 1.0f);
  if (since <= 0) return 0;
  return p < 0.6f ? 1.25f * p / 0.6f : 1.25f - 0.25f * (p - 0.6f) / 0.4f;
}

}  // namespace

WinCard* BuildWinCard(GameObject& canvas) {
  GameObject* holder = canvas.CreateChild("Win");
  auto* win = holder->AddComponent<WinCard>();
  GameObject* card = win->card = ui::Element(holder, "Card", kLayer, true);
  ui::Look(card, Shape::RoundedRect, kWinCard, 0.3f)->shadow = 0.05f;
  ui::Button(card, ui::Control("SkipWin"));
  ui::Text(ui::Element(card, "Title", kLayer, false), "COMPLETED!", kInk);
  for (const char* name : {"Star1", "Star2", "Star3"}) {
    auto* star = ui::Look(ui::Element(card, name, kLayer, false), Shape::None, kWinCard);
    star->icon = "star";
    star->icon_size = 1;
  }
  ui::Text(ui::Element(card, "Taps", kLayer, false), "", kSoft);
  ui::Text(ui::Element(card, "Next", kLayer, false), "Tap for the next level", kSoft);
  card->SetActive(false);
  return win;
}

void WinCard::Update() {
  const RotatingPipes* board = RotatingPipes::_rotating_pipes;
  const GameObject* level = Gameplay::_current_level_object;
  const bool won = board && level && board->_completion._win_status == WinStatus::Win;
  // The bottom bar gives way to the card while it shows (nothing there is for a won level).
  GameObject* lower = game_object()->parent() ? game_object()->parent()->Find("LowerUI") : nullptr;
  if (shown_ && (!won || level != level_)) {
    shown_ = false;
    card->SetActive(false);
    if (lower) lower->SetActive(true);
  }
  if (won && !shown_ && level != level_) {
    // A new win: keep it, then show it.
    shown_ = true;
    level_ = level;
    taps_ = TapsOnBoard();
    const int number = Gameplay::_level_number;
    const int par = LevelPars::ParOf(number);
    stars_ = par > 0 ? StarsFor(taps_, par) : 0;
    const int best_before = Progress::BestTaps(engine::Engine::settings(), number);
    const bool best = Progress::RecordWin(engine::Engine::settings(), number, taps_);
    std::string line = Tr("Taps") + " " + std::to_string(taps_);
    if (par > 0) line += " \xC2\xB7 " + Tr("fewest") + " " + std::to_string(par);
    card->Find("Taps")->GetComponent<engine::TextElement>()->text = line;
    card->Find("Taps")->GetComponent<engine::TextElement>()->color =
        best && best_before >= 0 ? kBest : kSoft;
    if (best && best_before >= 0)
      card->Find("Taps")->GetComponent<engine::TextElement>()->text += "  " + Tr("New best!");
    card->Find("Title")->GetComponent<engine::TextElement>()->text = Tr("COMPLETED!");
    card->Find("Next")->GetComponent<engine::TextElement>()->text = Tr("Tap for the next level");
    for (int k = 0; k < 3; ++k) {
      auto* star = card->Find("Star" + std::to_string(k + 1))->GetComponent<engine::UiImage>();
      star->icon_color = k < stars_ ? kGold : kUnearned;
    }
    shown_at_ = engine::Time::unscaledTime();
    card->SetActive(true);
    if (lower) lower->SetActive(false);
  }
  if (!won) level_ = nullptr;
  if (shown_) LayOut();
}

void WinCard::LayOut() {
  const engine::DeviceInfo& device = engine::Device::info();
  const engine::Rect safe = device.safe_area;
  // In place of the bottom bar, under the board, so the full bowls stay in sight: smaller
  // where the board leaves less room under it (a tablet, a wide window), down to six tenths;
  // below that it keeps to the safe area's edge, over the board's lowest cells.
  // Beside the board, at full size, where it would have to shrink under it and the right
  // side has room (the bars in columns, a landscape phone, a wide window): at the foot of the
  // board's right side.
  const HudFrame hud = FitHud(device);
  float u = hud.beside ? hud.unit : InterfaceLayout::UnitFor(device);
  const float right_room = safe.x + safe.width - 10 * u - (hud.board.x + hud.board.width + 8 * u);
  const bool beside =
      hud.has_board && (hud.beside || (hud.board.y - safe.y < 150 * u && right_room >= 250 * u));
  if (hud.has_board && !beside)
    u = std::max(std::min(u, (hud.board.y - safe.y) / 150.0f), u * 0.6f);
  const float w = beside ? std::min(300 * u, right_room) : std::min(300 * u, safe.width - 20 * u);
  const float h = 132 * u;
  // It rises into place from its own height below, easing out.
  const float t =
      device.reduced_motion
          ? 1.0f
          : std::clamp((engine::Time::unscaledTime() - shown_at_) / kEntrance, 0.0f, 1.0f);
  const float rise = 1 - (1 - t) * (1 - t) * (1 - t);
  const float bar_top = hud.bottom + HudFrame::kButton * hud.unit;
  const float x =
      beside ? hud.board.x + hud.board.width + 8 * u
             : std::clamp((hud.left + hud.right - w) * 0.5f, safe.x, safe.x + safe.width - w);
  const float card_top = hud.has_board ? std::min(bar_top, hud.board.y - 8 * u) : bar_top;
  const float rest =
      beside ? std::max(hud.board.y, safe.y + 10 * u) : std::max(card_top - h, safe.y + 10 * u);
  const float y = rest - (1 - rise) * (h + 20 * u);
  ui::Place(card, {x, y, w, h});
  float top = y + h - 12 * u;
  ui::Place(card->Find("Title"), {x, top - 34 * u, w, 34 * u}, 28 * u);
  top -= 34 * u + 4 * u;
  const float star = 34 * u;
  const float since = engine::Time::unscaledTime() - shown_at_;
  for (int k = 0; k < 3; ++k) {
    // The middle star a little higher and larger, as the genre draws them. The stars not
    // earned stand grey from the start; the earned ones land one by one once the card is up.
    float s = k == 1 ? star * 1.15f : star;
    if (k < stars_ && !device.reduced_motion)
      s *= Landing(since - kEntrance - static_cast<float>(k) * kStarGap);
    const float cx = x + w * 0.5f + static_cast<float>(k - 1) * star * 1.25f;
    const float cy = top - star * 0.5f + (k == 1 ? 3 * u : 0);
    ui::Place(card->Find("Star" + std::to_string(k + 1)), {cx - s * 0.5f, cy - s * 0.5f, s, s});
  }
  top -= star + 6 * u;
  ui::Place(card->Find("Taps"), {x, top - 20 * u, w, 20 * u}, 17 * u);
  top -= 22 * u;
  ui::Place(card->Find("Next"), {x, top - 18 * u, w, 18 * u}, 14 * u);
}

}  // namespace aquaturn
