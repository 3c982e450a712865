// The developer panel as interface objects: a dark box and one text element per line.
#include "platform/desktop/dev_panel_view.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/ui_image.h"
#include "platform/common/dev_panel.h"

namespace aquaturn::desktop {
namespace {

constexpr int kRows = 36;          // lines the panel holds; the rest of the settings are cut
constexpr int kEvents = 20;        // newest events shown
constexpr double kRefresh = 0.25;  // seconds between refreshes

}  // namespace

DevPanelView::DevPanelView() {
  engine::GameObject* canvas = scene_.root().CreateChild("Canvas");
  panel_ = canvas->CreateChild("DevPanel");
  auto* box = panel_->AddComponent<engine::UiRect>();
  box->takes_pointers = false;  // the game under it stays playable
  auto* image = panel_->AddComponent<engine::UiImage>();
  image->color = {0, 0, 0, 0.8f};
  image->roundness = 0;
  for (int i = 0; i < kRows; ++i) {
    engine::GameObject* row = panel_->CreateChild("Line" + std::to_string(i));
    auto* rect = row->AddComponent<engine::UiRect>();
    rect->takes_pointers = false;
    rect->text_align = 0;
    auto* text = row->AddComponent<engine::TextElement>();
    text->color = i == 0 ? engine::Color{0.6f, 0.8f, 1, 1} : engine::Color{0.9f, 0.92f, 0.95f, 1};
    rows_.push_back(row);
  }
}

void DevPanelView::Update(const engine::SettingsStore* settings, double now_seconds, int width,
                          int height) {
  bool relayout = width != width_ || height != height_;
  if (refreshed_ < 0 || now_seconds - refreshed_ >= kRefresh || now_seconds < refreshed_) {
    refreshed_ = now_seconds;
    const std::size_t before = lines_.size();
    lines_ = platform::DevPanelLines(settings, kEvents);
    if (lines_.size() > rows_.size()) lines_.resize(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      rows_[i]->GetComponent<engine::TextElement>()->text = i < lines_.size() ? lines_[i] : "";
    }
    relayout = relayout || lines_.size() != before;
  }
  if (relayout) Layout(width, height);
}

void DevPanelView::Layout(int width, int height) {
  width_ = width;
  height_ = height;
  // Line height in pixels: small enough for 36 lines in two thirds of the window.
  const float line = std::clamp(static_cast<float>(height) * 0.66f / kRows, 9.0f, 22.0f);
  const float top = static_cast<float>(height);
  // The dark box ends under the last line.
  const float box_height = line * static_cast<float>(lines_.size() + 1);
  panel_->GetComponent<engine::UiRect>()->rect = {0, top - box_height, static_cast<float>(width),
                                                  box_height};
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    auto* rect = rows_[i]->GetComponent<engine::UiRect>();
    rect->rect = {line * 0.5f, top - line * 0.5f - line * static_cast<float>(i + 1),
                  static_cast<float>(width) - line, line};
    rows_[i]->GetComponent<engine::TextElement>()->size = line * 0.8f;
  }
}

}  // namespace aquaturn::desktop
