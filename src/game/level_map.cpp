// The level map's pages, cells and entries, and the tap counter.
#include "game/level_map.h"

#include <algorithm>
#include <string>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/input_record.h"
#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/ui_image.h"
#include "framework/button_script.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "game/guest_entries.h"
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
constexpr Color kOpen = kRow;    // a level reached
constexpr Color kNow = kAccent;  // the level being played
constexpr Color kUnearned = kQuiet;
constexpr int kLayer = 12;  // over the win card and the bars
constexpr int kControlLayer = 13;

}  // namespace

std::vector<MapEntry> MapEntries() { return GuestMapEntries(); }

LevelMap::~LevelMap() {
  if (_level_map == this) _level_map = nullptr;
}

LevelMap* BuildLevelMap(GameObject& canvas) {
  GameObject* holder = canvas.CreateChild("Map");
  auto* map = holder->AddComponent<LevelMap>();
  GameObject* panel = map->panel = ui::Element(holder, "Panel", kLayer, true);
  ui::Look(panel, Shape::RoundedRect, kBacking, 0);
  GameObject* card = ui::Element(panel, "Card", kLayer, true);
  ui::Look(card, Shape::RoundedRect, kCard, 0.1f)->shadow = 0.03f;
  ui::Text(ui::Element(card, "Title", kLayer, false), "Levels", kInk);
  for (int k = 0; k < LevelMap::kPerPage; ++k) {
    GameObject* cell = ui::Element(card, "Cell" + std::to_string(k), kControlLayer, true);
    ui::Look(cell, Shape::RoundedRect, kOpen, 0.3f);
    ui::Button(cell, [map, k] {
      engine::InputRecords::Call("PlayLevel", std::to_string(map->first() + k));
    });
    ui::Text(ui::Element(cell, "Number", kControlLayer, false), "", kInk);
    for (const char* name : {"Star1", "Star2", "Star3"}) {
      auto* star = ui::Look(ui::Element(cell, name, kControlLayer, false), Shape::None, kOpen);
      star->icon = "star";
      star->icon_size = 1;
    }
  }
  for (const char* name : {"Previous", "Next"}) {
    GameObject* arrow = ui::Element(card, name, kControlLayer, true);
    auto* look = ui::Look(arrow, Shape::Circle, kOpen);
    look->icon = name == std::string("Previous") ? "arrow_left" : "arrow_right";
    look->icon_color = kInk;
    const int step = name == std::string("Previous") ? -LevelMap::kPerPage : LevelMap::kPerPage;
    ui::Button(arrow, [map, step] { map->ShowPage(map->first() + step); });
  }
  ui::Text(ui::Element(card, "Page", kLayer, false), "", kInk);
  ui::Element(card, "Entries", kLayer, false);
  GameObject* close = ui::Element(card, "CloseButton", kControlLayer, true);
  auto* close_look = ui::Look(close, Shape::Circle, kClose);
  close_look->icon = "close";
  close_look->shadow = 0.06f;
  ui::Button(close, ui::Control("OpenLevelMap", "false"));
  for (MapEntry& entry : MapEntries()) map->AddEntry(std::move(entry));
  panel->SetActive(false);
  return map;
}

void OpenLevelMap(bool open) {
  if (LevelMap::_level_map) LevelMap::_level_map->Open(open);
}

void LevelMap::AddEntry(MapEntry entry) {
  GameObject* entries = panel->Find("Card/Entries");
  GameObject* o = ui::Element(entries, entry.name, kControlLayer, true);
  ui::Look(o, Shape::RoundedRect, kNow, 1);
  ui::Text(ui::Element(o, "Label", kControlLayer, false), entry.label, kOnColor);
  ui::Button(o, std::move(entry.action));
  ++entries_;
}

void LevelMap::Open(bool open) {
  if (open) {
    const RotatingPipes* board = RotatingPipes::_rotating_pipes;
    // A won level is on its way out: its routine brings the next one, so no choice now.
    if (board && board->_completion._win_status == WinStatus::Win) return;
    ShowPage((std::max(Gameplay::_level_number.get(), 1) - 1) / kPerPage * kPerPage + 1);
  }
  panel->SetActive(open);
}

void LevelMap::ShowPage(int first) {
  const int reached = Progress::Reached(engine::Engine::settings());
  const int last_page = (reached - 1) / kPerPage * kPerPage + 1;
  first_ = std::clamp((first - 1) / kPerPage * kPerPage + 1, 1, last_page);
  Refresh();
}

void LevelMap::Refresh() {
  const engine::SettingsStore& store = engine::Engine::settings();
  const int reached = Progress::Reached(store);
  GameObject* card = panel->Find("Card");
  card->Find("Title")->GetComponent<engine::TextElement>()->text = Tr("Levels");
  for (int k = 0; k < kPerPage; ++k) {
    const int level = first_ + k;
    GameObject* cell = card->Find("Cell" + std::to_string(k));
    const bool open = level <= reached;
    const bool now = level == Gameplay::_level_number;
    cell->GetComponent<engine::UiImage>()->color = now ? kNow : open ? kOpen : kLocked;
    cell->GetComponent<ButtonScript>()->SetInteractable(open);
    auto* number = cell->Find("Number")->GetComponent<engine::TextElement>();
    number->text = std::to_string(level);
    number->color = now ? kOnColor : open ? kInk : kLockedInk;
    const int best = open ? Progress::BestTaps(store, level) : -1;
    const int par = LevelPars::ParOf(level);
    const int stars = best >= 0 && par > 0 ? StarsFor(best, par) : 0;
    for (int s = 0; s < 3; ++s) {
      GameObject* star = cell->Find("Star" + std::to_string(s + 1));
      star->SetActive(open && best >= 0);
      star->GetComponent<engine::UiImage>()->icon_color = s < stars ? kGold : kUnearned;
    }
  }
  card->Find("Previous")->SetActive(first_ > 1);
  card->Find("Next")->SetActive(first_ + kPerPage <= reached);
  card->Find("Page")->GetComponent<engine::TextElement>()->text =
      std::to_string(first_) + "-" + std::to_string(first_ + kPerPage - 1);
}

void LevelMap::Update() {
  if (panel->active_self()) LayOut();
}

void LevelMap::LayOut() {
  const engine::DeviceInfo& device = engine::Device::info();
  const engine::Rect safe = device.safe_area;
  const float u = InterfaceLayout::UnitFor(device);
  ui::Place(panel, {0, 0, static_cast<float>(device.screen_width),
                    static_cast<float>(device.screen_height)});
  const float pad = 14 * u;
  const float card_w = std::min(330 * u, safe.width - 20 * u);
  const float cell = (card_w - 2 * pad - (kColumns - 1) * 10 * u) / kColumns;
  const float cell_h = cell * 0.86f;
  const float title_h = 44 * u;
  const float pager_h = 40 * u;
  const float entries_h = entries_ > 0 ? 44 * u + 10 * u : 0;
  const float card_h =
      pad + title_h + kRows * cell_h + (kRows - 1) * 10 * u + 10 * u + pager_h + entries_h + pad;
  const float x = safe.x + (safe.width - card_w) * 0.5f;
  const float y = safe.y + (safe.height - card_h) * 0.5f;
  GameObject* card = panel->Find("Card");
  ui::Place(card, {x, y, card_w, card_h});
  float top = y + card_h - pad;
  ui::Place(card->Find("Title"), {x, top - title_h, card_w, title_h}, 26 * u);
  const float close = 40 * u;
  ui::Place(card->Find("CloseButton"),
            {x + card_w - close * 0.75f, y + card_h - close * 0.25f, close, close});
  top -= title_h;
  for (int k = 0; k < kPerPage; ++k) {
    const int col = k % kColumns, row = k / kColumns;
    const float cx = x + pad + static_cast<float>(col) * (cell + 10 * u);
    const float cy = top - static_cast<float>(row + 1) * cell_h - static_cast<float>(row) * 10 * u;
    GameObject* c = card->Find("Cell" + std::to_string(k));
    ui::Place(c, {cx, cy, cell, cell_h});
    ui::Place(c->Find("Number"), {cx, cy + cell_h * 0.36f, cell, cell_h * 0.6f}, 22 * u);
    const float star = cell_h * 0.26f;
    for (int s = 0; s < 3; ++s) {
      const float sx = cx + cell * 0.5f + static_cast<float>(s - 1) * star * 1.1f - star * 0.5f;
      ui::Place(c->Find("Star" + std::to_string(s + 1)), {sx, cy + cell_h * 0.1f, star, star});
    }
  }
  top -= kRows * cell_h + (kRows - 1) * 10 * u + 10 * u;
  ui::Place(card->Find("Previous"), {x + pad, top - pager_h, pager_h, pager_h});
  ui::Place(card->Find("Next"), {x + card_w - pad - pager_h, top - pager_h, pager_h, pager_h});
  ui::Place(card->Find("Page"), {x, top - pager_h, card_w, pager_h}, 18 * u);
  top -= pager_h + 10 * u;
  GameObject* entries = card->Find("Entries");
  const float entry_w =
      entries_ > 0 ? (card_w - 2 * pad - static_cast<float>(entries_ - 1) * 10 * u) / entries_ : 0;
  int k = 0;
  for (const auto& e : entries->children()) {
    const float ex = x + pad + static_cast<float>(k++) * (entry_w + 10 * u);
    ui::Place(e.get(), {ex, top - 44 * u, entry_w, 44 * u});
    ui::Place(e->Find("Label"), {ex, top - 44 * u, entry_w, 44 * u}, 18 * u);
  }
}

void TapCounter::Update() {
  auto* text = game_object()->GetComponent<engine::TextElement>();
  if (!text) return;
  const int par = LevelPars::ParOf(Gameplay::_level_number);
  std::string line = Tr("Taps") + " " + std::to_string(TapsOnBoard());
  if (par > 0) line += " \xC2\xB7 " + Tr("fewest") + " " + std::to_string(par);
  text->text = line;
  // Light ink on the dark backdrop, dark ink on the light one.
  text->color = ui::ThemeFor(engine::Device::info().light_theme).on_backdrop;
}

}  // namespace aquaturn
