// The test ad's card: its objects, the close control, and following the ad as it opens and closes.
#include "game/ad_placeholder_view.h"

#include <algorithm>
#include <string>

#include "engine/device.h"
#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/ui_image.h"
#include "framework/button_script.h"
#include "game/interface_scene.h"
#include "game/ui_elements.h"
#include "sdk/local_services.h"

namespace aquaturn {
namespace {

using engine::Color;
using engine::GameObject;
using Shape = engine::UiImage::Shape;

// Above the settings panel (10, 11): an ad covers everything the game shows.
constexpr int kAdLayer = 20;
constexpr int kAdControlLayer = 21;

constexpr Color kBacking{0.05f, 0.05f, 0.07f, 1};
constexpr Color kCard{0.97f, 0.97f, 0.98f, 1};
constexpr Color kInk{0.12f, 0.12f, 0.16f, 1};
constexpr Color kMark{0.98f, 0.78f, 0.16f, 1};
constexpr Color kClose{0.93f, 0.93f, 0.96f, 1};
constexpr Color kQuiet{0.38f, 0.40f, 0.46f, 1};

using ui::Element;
using ui::Look;
using ui::Text;

void Place(GameObject* o, engine::Rect r, float text_size = 0) {
  if (!o) return;
  o->GetComponent<engine::UiRect>()->rect = r;
  if (auto* t = o->GetComponent<engine::TextElement>(); t && text_size > 0) t->size = text_size;
}

std::string FormatLine(const std::string& format) {
  if (format == "REWARDED") return "Rewarded";
  if (format == "INTER") return "Interstitial";
  return format;
}

}  // namespace

AdPlaceholderView* BuildAdPlaceholder(GameObject& canvas) {
  GameObject* holder = canvas.CreateChild("AdPlaceholder");
  auto* view = holder->AddComponent<AdPlaceholderView>();
  // The backing takes pointers and has no handler: a touch anywhere but the close button
  // stops here.
  GameObject* screen = view->screen = Element(holder, "Screen", kAdLayer, true);
  Look(screen, Shape::RoundedRect, kBacking, 0);
  GameObject* card = Element(screen, "Card", kAdLayer, true);
  Look(card, Shape::RoundedRect, kCard, 0.08f);
  Text(Element(card, "Title", kAdLayer, false), "Test ad", kInk);
  view->format = Element(card, "Format", kAdLayer, false);
  Text(view->format, "", kQuiet);
  Look(Element(card, "Picture", kAdLayer, false), Shape::None, kCard, 0)->icon = "ad";
  card->Find("Picture")->GetComponent<engine::UiImage>()->icon_color =
      Color{0.80f, 0.82f, 0.87f, 1};
  Text(Element(card, "Note", kAdLayer, false), "Close it to go back to the game", kQuiet);
  GameObject* mark = Element(card, "Mark", kAdLayer, false);
  Look(mark, Shape::RoundedRect, kMark, 0.4f);
  Text(mark, "Ad", kInk);
  GameObject* close = Element(screen, "CloseButton", kAdControlLayer, true);
  auto* close_look = Look(close, Shape::Circle, kClose, 1);
  close_look->icon = "close";
  close_look->icon_color = kInk;
  close->AddComponent<engine::Animator>();
  auto* button = close->AddComponent<ButtonScript>();
  // The ad's own control, not the game's: it closes the ad, whose callbacks then resume the game.
  button->_function.push_back([] { sdk::AdPlaceholder::Close(); });
  screen->SetActive(false);
  return view;
}

void AdPlaceholderView::Follow() {
  if (!screen) return;
  const sdk::AdPlaceholder::State& ad = sdk::AdPlaceholder::Current();
  if (screen->active_self() != ad.visible) screen->SetActive(ad.visible);
  if (!ad.visible) return;
  if (auto* t = format->GetComponent<engine::TextElement>()) t->text = FormatLine(ad.format);

  const engine::DeviceInfo& device = engine::Device::info();
  const engine::Rect safe = device.safe_area;
  const float u = InterfaceLayout::UnitFor(device);
  const float w = static_cast<float>(device.screen_width);
  const float h = static_cast<float>(device.screen_height);
  Place(screen, {0, 0, w, h});
  const float card_w = std::min(300 * u, safe.width - 20 * u);
  const float card_h = std::min(420 * u, safe.height - 120 * u);
  const float x = safe.x + (safe.width - card_w) * 0.5f;
  const float y = safe.y + (safe.height - card_h) * 0.5f;
  Place(screen->Find("Card"), {x, y, card_w, card_h});
  Place(screen->Find("Card/Picture"), {x, y + card_h * 0.56f, card_w, card_h * 0.3f});
  Place(screen->Find("Card/Title"), {x, y + card_h * 0.36f, card_w, 60 * u}, 40 * u);
  Place(format, {x, y + card_h * 0.36f - 40 * u, card_w, 36 * u}, 22 * u);
  Place(screen->Find("Card/Note"), {x, y + 16 * u, card_w, 30 * u}, 15 * u);
  Place(screen->Find("Card/Mark"), {x + 12 * u, y + card_h - 40 * u, 44 * u, 28 * u}, 17 * u);
  // The close button in the safe area's top left corner: away from the settings button, so a
  // tap meant for the game as the ad opens does not close it unseen.
  const float button = 48 * u;
  Place(screen->Find("CloseButton"),
        {safe.x + 10 * u, safe.y + safe.height - 10 * u - button, button, button});
}

}  // namespace aquaturn
