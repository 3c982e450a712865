// The hint on the board: a pulsing ring on the piece to turn with its number of taps, and the
// ghost of the water's way from the sources to the bowls once the board is solved.
#pragma once

#include "engine/component.h"
#include "engine/game_object.h"

namespace aquaturn {

class RotatingPipe;
struct Hint;

// Shows RewardedHint::Current() every frame at the named piece's place on the screen with the
// quarter turns still to make (each tap on it is one), and clears the hint once the player has
// turned that piece as far as it said, or turned it back (a retry), or the level on the board
// changes. A turn of any other piece works the hint out again for the board as it then is, so
// the ring and the way never point at a solution the board has left. Built under the canvas,
// under every other control, as
//   Hint/Path/Leg<k>     the water's way, one leg from a cell's centre out through a side
//   Hint/Ring            the ring round the piece (takes no pointers: the tap goes to the board)
//     Badge/Label        the quarter turns still to make
class HintMarker final : public engine::ComponentBase<HintMarker> {
 public:
  engine::GameObject* ring = nullptr;
  engine::GameObject* badge = nullptr;
  engine::GameObject* path = nullptr;

  void Update() override;

 private:
  // The hint being shown, and what the board held when it came.
  bool tracking_ = false;
  int column_ = -1, row_ = -1, turns_ = 0;
  const engine::GameObject* level_ = nullptr;
  int level_number_ = 0;
  int destination_ = 0;  // where the piece was turning to when the hint came
  int last_seen_ = 0;    // and in the frame before
  void ShowPath(const Hint& hint, bool shown);
};

HintMarker* BuildHintMarker(engine::GameObject& canvas);

}  // namespace aquaturn
