// The interface's objects, what each button does, and where everything sits on the screen.
#include "game/interface_scene.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/camera.h"
#include "engine/input_record.h"
#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/ui_image.h"
#include "engine/version.h"
#include "framework/ad_button_script.h"
#include "framework/button_script.h"
#include "framework/rewarded_ad_preload.h"
#include "game/ad_placeholder_view.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "game/hint.h"
#include "game/hint_marker.h"
#include "game/keyboard_focus.h"
#include "game/language.h"
#include "game/level_map.h"
#include "game/piece_marks.h"
#include "game/tutorial_hand.h"
#include "game/ui_elements.h"
#include "game/ui_palette.h"
#include "game/undo.h"
#include "game/win_card.h"

namespace aquaturn {
namespace {

using engine::GameObject;
using engine::Rect;
using Shape = engine::UiImage::Shape;

using namespace ui::palette;

// Interface layers for the hit test: the open panel lies over everything else.
constexpr int kHudLayer = 0;
constexpr int kPanelLayer = 10;
constexpr int kPanelControlLayer = 11;

using ui::Element;
using ui::Look;
using ui::Text;

template <class Button = ButtonScript>
Button* MakeButton(GameObject* o, std::function<void()> action) {
  o->AddComponent<engine::Animator>();
  auto* button = o->AddComponent<Button>();
  if (action) button->_function.push_back(std::move(action));
  return button;
}

// The game's controls act through the step's input record (the names of control_calls.h), so
// a recorded play holds every tap on them and replays it in the same step.
std::function<void()> Control(const char* name, const char* argument = "") {
  return [name, argument] { engine::InputRecords::Call(name, argument); };
}

engine::Rect& RectOf(GameObject* o) { return o->GetComponent<engine::UiRect>()->rect; }
void Place(GameObject* o, Rect r) { RectOf(o) = r; }
void Place(GameObject* parent, const char* path, Rect r) {
  if (GameObject* o = parent->Find(path)) Place(o, r);
}
void SetTextSize(GameObject* o, float size) {
  if (auto* t = o->GetComponent<engine::TextElement>()) t->size = size;
}

// A toggle face: one whole row of the panel, its icon, its name and the switch.
GameObject* Face(GameObject* panel, const char* name, const char* label, const char* icon, bool on,
                 std::function<void()> action) {
  GameObject* face = Element(panel, name, kPanelControlLayer, true);
  Look(face, Shape::RoundedRect, kRow, 0.45f);
  MakeButton(face, std::move(action));
  auto* glyph = Look(Element(face, "Icon", kPanelControlLayer, false), Shape::Circle,
                     on ? kAccent : kSwitchOff);
  glyph->icon = icon;
  GameObject* name_text = Element(face, "Label", kPanelControlLayer, false);
  name_text->GetComponent<engine::UiRect>()->text_align = 0;
  Text(name_text, label, kInk);
  auto* toggle = Look(Element(face, "Switch", kPanelControlLayer, false), Shape::None, kRow);
  toggle->icon = on ? "switch_on" : "switch_off";
  toggle->icon_size = 1;
  return face;
}

}  // namespace

InterfaceObjects BuildInterface(GameObject& root, bool with_ads) {
  root.CreateChild("EventSystem")->AddComponent<engine::EventSystem>();
  InterfaceObjects ui;
  GameObject* canvas = ui.canvas = root.CreateChild("Canvas");
  // The rewarded hint's ring lies on the board, under every control; the tutorial's hand too.
  BuildPieceMarks(*canvas);
  BuildHintMarker(*canvas);
  BuildTutorialHand(*canvas);
  BuildKeyboardFocus(*canvas);

  // The top bar: the level label in the middle, the settings button at the right.
  GameObject* upper = canvas->CreateChild("UpperUI");
  GameObject* level = Element(upper, "Level", kHudLayer, false);
  Look(level, Shape::RoundedRect, kChip, 1)->shadow = 0.08f;
  Text(Element(level, "Text", kHudLayer, false), "", kInk);
  GameObject* gear = Element(upper, "SettingsButton", kHudLayer, true);
  auto* gear_look = Look(gear, Shape::Circle, kChip);
  gear_look->icon = "gear";
  gear_look->icon_color = kInk;
  gear_look->shadow = 0.08f;
  MakeButton(gear, Control("OpenSettings", "true"));
  // The level map at the left; the taps made on this level under the label.
  GameObject* map = Element(upper, "MapButton", kHudLayer, true);
  auto* map_look = Look(map, Shape::Circle, kChip);
  map_look->icon = "map";
  map_look->icon_color = kInk;
  map_look->shadow = 0.08f;
  MakeButton(map, Control("OpenLevelMap", "true"));
  GameObject* taps = Element(upper, "Taps", kHudLayer, false);
  Text(taps, "", ui::ThemeFor(false).on_backdrop);
  taps->AddComponent<TapCounter>();

  // The bottom bar: retry at the left, the rewarded-ad button at the right.
  GameObject* lower = canvas->CreateChild("LowerUI");
  GameObject* retry = Element(lower, "RetryButton", kHudLayer, true);
  auto* retry_look = Look(retry, Shape::Circle, kChip);
  retry_look->icon = "retry";
  retry_look->icon_color = kInk;
  retry_look->shadow = 0.08f;
  MakeButton(retry, Control("ClickedRetry"));
  GameObject* undo = Element(lower, "UndoButton", kHudLayer, true);
  auto* undo_look = Look(undo, Shape::Circle, kChip);
  undo_look->icon = "undo";
  undo_look->icon_color = kInk;
  undo_look->shadow = 0.08f;
  MakeButton(undo, Control("Undo"));
  // Two fingers tapped on the board together undo too.
  undo->AddComponent<UndoGesture>();
  if (with_ads) {
    GameObject* ad = Element(lower, "AdButton", kHudLayer, true);
    Look(ad, Shape::RoundedRect, kHint, 1)->shadow = 0.08f;
    // A watched ad's reward is a hint for the board as it stands, shown by the hint's ring.
    auto* ad_button = MakeButton<AdButtonScript>(ad, [] { RewardedHint::Request(); });
    ad->AddComponent<RewardedAdPreload>();
    // Ready: a play icon and the word; loading: the whole button greys behind a spinner.
    ad_button->AdIcon = Element(ad, "AdIcon", kHudLayer, false);
    Look(Element(ad_button->AdIcon, "Icon", kHudLayer, false), Shape::None, kHint)->icon = "ad";
    Text(Element(ad_button->AdIcon, "Label", kHudLayer, false), "Hint", kOnColor);
    ad_button->LoadingIcon = Element(ad, "LoadingIcon", kHudLayer, false);
    Look(ad_button->LoadingIcon, Shape::RoundedRect, kQuiet, 1);
    Look(Element(ad_button->LoadingIcon, "Icon", kHudLayer, false), Shape::None, kHint)->icon =
        "loading";
    Text(Element(ad_button->LoadingIcon, "Label", kHudLayer, false), "Hint", kOnColor);
  } else {
    // No ad service: the hint is free, one step of the solution for each tap.
    GameObject* hint = Element(lower, "HintButton", kHudLayer, true);
    Look(hint, Shape::RoundedRect, kHint, 1)->shadow = 0.08f;
    MakeButton(hint, Control("ShowHint"));
    Look(Element(hint, "Icon", kHudLayer, false), Shape::None, kHint)->icon = "bulb";
    Text(Element(hint, "Label", kHudLayer, false), "Hint", kOnColor);
  }

  // The settings panel: a backing over the whole screen (it dims the board and takes every
  // touch), a card with the two toggles in both faces, the two pages and the close button.
  GameObject* settings = ui.settings = Element(canvas, "Settings", kPanelLayer, true);
  Look(settings, Shape::RoundedRect, kBacking, 0);
  GameObject* card = Element(settings, "Card", kPanelLayer, true);
  Look(card, Shape::RoundedRect, kCard, 0.16f)->shadow = 0.03f;
  Text(Element(card, "Title", kPanelLayer, false), "Settings", kInk);
  ui.sound_on =
      Face(settings, "SoundOn", "Sound", "sound_on", true, Control("SetSoundFX", "false"));
  ui.sound_off =
      Face(settings, "SoundOff", "Sound", "sound_off", false, Control("SetSoundFX", "true"));
  ui.vibration_on = Face(settings, "VibrationOn", "Vibration", "vibration_on", true,
                         Control("SetVibration", "false"));
  ui.vibration_off = Face(settings, "VibrationOff", "Vibration", "vibration_off", false,
                          Control("SetVibration", "true"));
  auto page = [settings](const char* name, const char* label, std::function<void()> action) {
    GameObject* o = Element(settings, name, kPanelControlLayer, true);
    Look(o, Shape::RoundedRect, kAccent, 1);
    Text(Element(o, "Label", kPanelControlLayer, false), label, kOnColor);
    MakeButton(o, std::move(action));
  };
  page("PrivacyButton", "Privacy Policy", Control("OpenPrivacyPolicy"));
  page("TermsButton", "Terms of Service", Control("OpenTOS"));
  // The language: one chip per language offered, each in its own name.
  Text(Element(settings, "LanguageTitle", kPanelControlLayer, false), "Language", kInk);
  GameObject* languages = Element(settings, "Languages", kPanelControlLayer, false);
  for (const OfferedLanguage& l : OfferedLanguages()) {
    GameObject* chip = Element(languages, l.code, kPanelControlLayer, true);
    Look(chip, Shape::RoundedRect, kRow, 1);
    Text(Element(chip, "Label", kPanelControlLayer, false), l.name, kInk);
    MakeButton(chip, Control("ChooseLanguage", l.code));
  }
  Text(Element(card, "Version", kPanelLayer, false),
       std::string("Version ") + engine::GameVersion(), kInk);
  GameObject* close = Element(settings, "CloseButton", kPanelControlLayer, true);
  auto* close_look = Look(close, Shape::Circle, kClose);
  close_look->icon = "close";
  close_look->shadow = 0.06f;
  MakeButton(close, Control("OpenSettings", "false"));
  settings->SetActive(false);

  // The win's card over the bottom bar; the level map over everything but the ads.
  BuildWinCard(*canvas);
  ui.level_map = BuildLevelMap(*canvas)->panel;

  // A test ad's card covers all of the above while it shows.
  BuildAdPlaceholder(*canvas);

  canvas->AddComponent<LanguageChoice>();
  canvas->AddComponent<InterfaceLayout>();
  return ui;
}

float InterfaceLayout::UnitFor(const engine::DeviceInfo& device) {
  const Rect& safe = device.safe_area;
  return std::max(std::min(safe.width / 360.0f, safe.height / 640.0f), 0.01f);
}

namespace {

// The board's panel on the screen: its cells as the main camera shows them, and the panel's
// rim around them (a tenth of a cell). Nothing when no level is on the board.
bool BoardOnScreen(Rect* out) {
  const RotatingPipes* board = RotatingPipes::_rotating_pipes;
  const GameObject* level = Gameplay::_current_level_object;
  const Gameplay* gameplay = Gameplay::_gameplay;
  if (!board || !level || !level->ActiveInHierarchy() || !gameplay || !gameplay->_main_camera ||
      board->_grid_size_x <= 0 || board->_grid_size_y <= 0)
    return false;
  const engine::Camera& camera = *gameplay->_main_camera;
  const float s = board->_grid_square_size;
  const float half_w = s * (static_cast<float>(board->_grid_size_x) * 0.5f + 0.1f);
  const float half_h = s * (static_cast<float>(board->_grid_size_y) * 0.5f + 0.1f);
  const engine::Vec3 low = camera.WorldToScreenPoint({-half_w, -half_h, 0});
  const engine::Vec3 high = camera.WorldToScreenPoint({half_w, half_h, 0});
  if (!(high.x > low.x && high.y > low.y)) return false;  // a camera that shows no board
  *out = {low.x, low.y, high.x - low.x, high.y - low.y};
  return true;
}

}  // namespace

HudFrame FitHud(const engine::DeviceInfo& device) {
  using F = HudFrame;
  const Rect safe = device.safe_area;
  const float safe_top = safe.y + safe.height, safe_right = safe.x + safe.width;
  HudFrame f;
  f.unit = InterfaceLayout::UnitFor(device);
  f.has_board = BoardOnScreen(&f.board);
  if (f.has_board) {
    // Room between the board and the safe area's edges, in pixels: the bars shrink to fit it,
    // down to six tenths of their size (below that a sliver of board is covered instead).
    const float above = safe_top - (f.board.y + f.board.height);
    const float below = f.board.y - safe.y;
    const float fit = std::min(above / (F::kMargin + F::kTopBlock + F::kGap),
                               below / (F::kMargin + F::kButton + F::kGap));
    // The bars stand beside the board instead where that makes them larger: both sides
    // have room for the columns, from the board's top to its bottom (at least the two rows'
    // height). Beside, their size is the columns' room, up to what the same screen held
    // upright would give (a phone turned keeps its upright buttons; the 360 x 640 design's
    // height rule alone would make them small on a landscape screen).
    const float u = f.unit;
    const float upright =
        std::max(u, std::max(std::min(safe.height / 360.0f, safe.width / 640.0f), 0.01f));
    const float sides = std::min(f.board.x - safe.x, safe_right - (f.board.x + f.board.width));
    const float top0 = std::min(safe_top, f.board.y + f.board.height);
    const float bottom0 = std::max(safe.y, f.board.y);
    const float beside =
        std::min({upright, sides / (F::kSide + F::kGap + F::kMargin),
                  (top0 - bottom0) / (F::kTopBlock + F::kGap + F::kButton + 2 * F::kMargin)});
    const float above_below = std::max(std::min(u, fit), u * 0.6f);
    if (beside >= u && beside > above_below * 1.1f) {
      const float b = beside;
      f.unit = b;
      f.beside = true;
      f.top = std::min(safe_top - F::kMargin * b, f.board.y + f.board.height);
      f.bottom = std::max(safe.y + F::kMargin * b, f.board.y);
      f.left = f.board.x - F::kGap * b;
      f.right = f.board.x + f.board.width + F::kGap * b;
      return f;
    }
    f.unit = std::max(std::min(f.unit, fit), f.unit * 0.6f);
  }
  const float u = f.unit;
  const float margin = F::kMargin * u;
  f.top = safe_top - margin;
  f.bottom = safe.y + margin;
  f.left = safe.x + margin;
  f.right = safe_right - margin;
  if (!f.has_board) return f;
  // Close around the board: just above and below its panel, no further out than the margins.
  f.top = std::min(f.top, f.board.y + f.board.height + (F::kGap + F::kTopBlock) * u);
  f.bottom = std::max(f.bottom, f.board.y - (F::kGap + F::kButton) * u);
  // As wide as the board, centred on it, at least as wide as the controls need.
  const float mid = f.board.x + f.board.width * 0.5f;
  const float half = std::max(f.board.width, F::kMinWidth * u) * 0.5f;
  f.left = std::max(f.left, mid - half);
  f.right = std::min(f.right, mid + half);
  return f;
}

void InterfaceLayout::LayOut() {
  const engine::DeviceInfo& device = engine::Device::info();
  const Rect safe = device.safe_area;
  const float u = UnitFor(device);  // the panels'
  const float margin = 10 * u;
  GameObject* canvas = game_object();

  // The bars, around the board.
  const HudFrame hud = FitHud(device);
  const float b = hud.unit;
  const float button = HudFrame::kButton * b;  // the round buttons, also the bars' height
  const float centre = (hud.left + hud.right) * 0.5f;

  // Top bar: the map, the level label with the taps under it, the settings. Beside the board:
  // the map and a wider label at the top of the left column, the settings at the top of the
  // right one.
  const float label_w = (hud.beside ? HudFrame::kSideLabel : HudFrame::kLabel) * b;
  const float label_h = 42 * b;
  const float bar_mid = hud.top - button * 0.5f;
  const float label_x = hud.beside ? hud.left - label_w : centre - label_w * 0.5f;
  const Rect label{label_x, bar_mid - label_h * 0.5f, label_w, label_h};
  Place(canvas, "UpperUI/Level", label);
  Place(canvas, "UpperUI/Level/Text", label);
  SetTextSize(canvas->Find("UpperUI/Level/Text"), 22 * b);
  const float gear_x = hud.beside ? hud.right : hud.right - button;
  Place(canvas, "UpperUI/SettingsButton", {gear_x, hud.top - button, button, button});
  const float map_x = hud.beside ? label.x - 10 * b - button : hud.left;
  Place(canvas, "UpperUI/MapButton", {map_x, hud.top - button, button, button});
  const float taps_h = 20 * b;
  const float taps_w = hud.beside ? label_w : label_w + 40 * b;
  Place(canvas, "UpperUI/Taps",
        {label.x + (label_w - taps_w) * 0.5f, label.y - taps_h - 2 * b, taps_w, taps_h});
  SetTextSize(canvas->Find("UpperUI/Taps"), 15 * b);

  // Bottom bar: retry and undo at the left, the hint at the right; beside the board, at the
  // bottom of the two columns, undo nearest the board.
  const float bottom = hud.bottom;
  const float retry_x = hud.beside ? hud.left - 2 * button - 10 * b : hud.left;
  Place(canvas, "LowerUI/RetryButton", {retry_x, bottom, button, button});
  Place(canvas, "LowerUI/UndoButton", {retry_x + 10 * b + button, bottom, button, button});
  const float ad_w = 96 * b;
  const Rect ad{hud.beside ? hud.right : hud.right - ad_w, bottom, ad_w, button};
  Place(canvas, "LowerUI/AdButton", ad);
  Place(canvas, "LowerUI/HintButton", ad);
  for (const char* state :
       {"LowerUI/AdButton/AdIcon", "LowerUI/AdButton/LoadingIcon", "LowerUI/HintButton"}) {
    GameObject* o = canvas->Find(state);
    if (!o) continue;
    Place(o, ad);
    Place(o, "Icon", {ad.x + 8 * b, ad.y, button * 0.9f, button});
    Place(o, "Label",
          {ad.x + 8 * b + button * 0.75f, ad.y, ad.width - 14 * b - button * 0.75f, button});
    SetTextSize(o->Find("Label"), 20 * b);
  }

  // The panel: the backing covers the whole screen, notch and all; the card sits in the safe
  // area's middle.
  Place(canvas, "Settings",
        {0, 0, static_cast<float>(device.screen_width), static_cast<float>(device.screen_height)});
  const float card_w = std::min(300 * u, safe.width - 2 * margin);
  const float pad = 16 * u;
  const float row_h = 52 * u;
  const float gap = 10 * u;
  const float title_h = 40 * u;
  const float version_h = 18 * u;
  const int chip_rows = static_cast<int>((OfferedLanguages().size() + 3) / 4);
  const float chip_h = 34 * u;
  const float languages_h = 26 * u + gap + chip_rows * (chip_h + 8 * u) - 8 * u;
  const float card_h = pad + title_h + gap + 2 * (row_h + gap) + 2 * (44 * u + gap) + languages_h +
                       gap + version_h + pad - gap;
  const float card_x = safe.x + (safe.width - card_w) * 0.5f;
  const float card_y = safe.y + (safe.height - card_h) * 0.5f;
  Place(canvas, "Settings/Card", {card_x, card_y, card_w, card_h});
  float y = card_y + card_h - pad - title_h;
  Place(canvas, "Settings/Card/Title", {card_x, y, card_w, title_h});
  SetTextSize(canvas->Find("Settings/Card/Title"), 26 * u);
  const float close = 40 * u;
  Place(canvas, "Settings/CloseButton",
        {card_x + card_w - close * 0.75f, card_y + card_h - close * 0.25f, close, close});
  const float inner_x = card_x + pad;
  const float inner_w = card_w - 2 * pad;
  for (const char* pair : {"Sound", "Vibration"}) {
    y -= gap + row_h;
    for (const char* state : {"On", "Off"}) {
      const std::string name = std::string(pair) + state;
      GameObject* face = canvas->Find("Settings/" + name);
      if (!face) continue;
      Place(face, {inner_x, y, inner_w, row_h});
      const float icon = row_h - 14 * u;
      Place(face, "Icon", {inner_x + 7 * u, y + 7 * u, icon, icon});
      Place(face, "Label", {inner_x + 7 * u + icon + 10 * u, y, inner_w * 0.5f, row_h});
      SetTextSize(face->Find("Label"), 20 * u);
      const float sw = 52 * u, sh = 30 * u;
      Place(face, "Switch", {inner_x + inner_w - sw - 11 * u, y + (row_h - sh) * 0.5f, sw, sh});
      if (InterfaceIsRightToLeft()) {
        // Right to left: the icon at the right, the name beside it, the switch at the left.
        auto mirror = [&](const char* part) {
          if (GameObject* o = face->Find(part)) {
            Rect& r = RectOf(o);
            r.x = inner_x + inner_w - (r.x - inner_x) - r.width;
          }
        };
        for (const char* part : {"Icon", "Label", "Switch"}) mirror(part);
        face->Find("Label")->GetComponent<engine::UiRect>()->text_align = 1;
      } else {
        face->Find("Label")->GetComponent<engine::UiRect>()->text_align = 0;
      }
    }
  }
  for (const char* name : {"PrivacyButton", "TermsButton"}) {
    y -= gap + 44 * u;
    GameObject* o = canvas->Find(std::string("Settings/") + name);
    if (!o) continue;
    Place(o, {inner_x, y, inner_w, 44 * u});
    Place(o, "Label", {inner_x, y, inner_w, 44 * u});
    SetTextSize(o->Find("Label"), 18 * u);
  }
  // The languages: a title, then four chips a row, the chosen one in the links' blue.
  y -= gap + 26 * u;
  Place(canvas, "Settings/LanguageTitle", {inner_x, y, inner_w, 26 * u});
  SetTextSize(canvas->Find("Settings/LanguageTitle"), 17 * u);
  const std::string chosen =
      LanguageChoice::_language_choice ? LanguageChoice::_language_choice->chosen() : "";
  const float chip_w = (inner_w - 3 * 8 * u) / 4;
  y -= gap;
  for (std::size_t k = 0; k < OfferedLanguages().size(); ++k) {
    const OfferedLanguage& l = OfferedLanguages()[k];
    GameObject* chip = canvas->Find(std::string("Settings/Languages/") + l.code);
    if (!chip) continue;
    const float cx = inner_x + static_cast<float>(k % 4) * (chip_w + 8 * u);
    const float cy = y - static_cast<float>(k / 4 + 1) * chip_h - static_cast<float>(k / 4) * 8 * u;
    Place(chip, {cx, cy, chip_w, chip_h});
    Place(chip, "Label", {cx, cy, chip_w, chip_h});
    SetTextSize(chip->Find("Label"), 15 * u);
    const bool on = chosen == l.code || (chosen.empty() && std::string(l.code) == "en");
    chip->GetComponent<engine::UiImage>()->color = on ? kAccent : kRow;
    chip->Find("Label")->GetComponent<engine::TextElement>()->color = on ? kOnColor : kInk;
  }
  y -= chip_rows * (chip_h + 8 * u) - 8 * u;
  Place(canvas, "Settings/Card/Version", {inner_x, y - version_h - gap * 0.5f, inner_w, version_h});
  SetTextSize(canvas->Find("Settings/Card/Version"), 13 * u);
}

}  // namespace aquaturn
