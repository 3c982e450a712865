// The rewarded hint on the board: a pulsing ring on the piece to turn, with its number of taps.
#pragma once

#include "engine/component.h"
#include "engine/game_object.h"

namespace aquaturn {

class RotatingPipe;

// Shows RewardedHint::Current() every frame at the named piece's place on the screen with the
// quarter turns still to make (each tap on it is one), and clears the hint once the player has
// turned that piece as far as it said, or turned it back (a retry), or the level on the board
// changes. Built under the canvas, under every other control, as
//   Hint/Ring            the ring round the piece (takes no pointers: the tap goes to the board)
//     Badge/Label        the quarter turns still to make
class HintMarker final : public engine::ComponentBase<HintMarker> {
 public:
  engine::GameObject* ring = nullptr;
  engine::GameObject* badge = nullptr;

  void Update() override;

 private:
  // The hint being shown, and what the board held when it came.
  bool tracking_ = false;
  int column_ = -1, row_ = -1, turns_ = 0;
  const engine::GameObject* level_ = nullptr;
  int level_number_ = 0;
  int destination_ = 0;  // where the piece was turning to when the hint came
  int last_seen_ = 0;    // and in the frame before
};

HintMarker* BuildHintMarker(engine::GameObject& canvas);

}  // namespace aquaturn
