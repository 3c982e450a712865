// The tutorial's hand as the player sees it: a hand whose fingertip presses on the piece to
// turn, again and again, with "Tap to turn" beside it in the player's language.
#pragma once

#include "engine/component.h"
#include "engine/game_object.h"

namespace aquaturn {

// Follows the level's tutorial hints every frame: while one of "Tutorial/Hand1".."Hand5" of the
// level on the board is shown (the tutorial's own rule decides when and which), the hand stands
// with its fingertip on that hint's place and presses in time with the hint's "Click"; the
// label sits above the piece (below it near the top of the screen). The hints' own sprite, a
// fingertip disc, is not drawn. Built under the canvas, under every control, as
//   TutorialHand/Hand     the hand (takes no pointers: the tap goes to the board)
//   TutorialHand/Label    "Tap to turn"
class TutorialHand final : public engine::ComponentBase<TutorialHand> {
 public:
  static constexpr float kPressPeriod = 1.1f;  // seconds of one press, as the hint's animation

  engine::GameObject* hand = nullptr;
  engine::GameObject* label = nullptr;

  void Update() override;
};

TutorialHand* BuildTutorialHand(engine::GameObject& canvas);

}  // namespace aquaturn
