// The test ad on screen: a full-screen card over the whole interface while a local test ad shows.
#pragma once

#include "engine/component.h"
#include "engine/game_object.h"

namespace aquaturn {

// Follows sdk::AdPlaceholder every frame: while an ad is visible its screen covers the board
// and every control (it takes every touch, so the board never sees one) and shows "Test ad",
// the ad's format and an "Ad" mark; its close button is the only control that answers, and
// closes the ad on top. Only the screen fade draws over it. Built under the canvas as
//   AdPlaceholder/Screen               the backing, over the whole screen
//     Card/Picture, Card/Title, Card/Format, Card/Mark, Card/Note, CloseButton
class AdPlaceholderView final : public engine::ComponentBase<AdPlaceholderView> {
 public:
  engine::GameObject* screen = nullptr;
  engine::GameObject* format = nullptr;  // the line naming the format

  void Awake() override { Follow(); }
  void Update() override { Follow(); }
  void Follow();
};

// Adds the placeholder as the canvas's last child, so it draws after everything else on it.
AdPlaceholderView* BuildAdPlaceholder(engine::GameObject& canvas);

}  // namespace aquaturn
