// The desktop's developer panel (F2): the newest service events and the stored settings as
// text lines over the game, built as an interface canvas of its own for the interface renderer.
#pragma once

#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/settings_store.h"

namespace aquaturn::desktop {

class DevPanelView {
 public:
  DevPanelView();

  // Refreshes the lines from the event log and `settings` at most four times a second of
  // `now_seconds` (real time), and lays them out over a screen of width x height pixels.
  void Update(const engine::SettingsStore* settings, double now_seconds, int width, int height);
  // The panel's canvas, drawn by the interface renderer.
  engine::Scene& scene() { return scene_; }
  // The lines shown now.
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  void Layout(int width, int height);

  engine::Scene scene_;
  engine::GameObject* panel_ = nullptr;
  std::vector<engine::GameObject*> rows_;
  std::vector<std::string> lines_;
  double refreshed_ = -1;
  int width_ = 0, height_ = 0;
};

}  // namespace aquaturn::desktop
