// Marks on the board that tell a piece apart at a glance: the pieces a turn changes nothing
// for (the crossing and the four-way cross join the same sides in every rotation) carry four
// bolts at their corners, as if fixed to the board.
#pragma once

#include "engine/component.h"
#include "engine/game_object.h"

namespace aquaturn {

// Every frame, four small bolts at the corners of each such piece of the level on the board
// (under every control, over the pieces; they take no pointers). Built under the canvas as
// PieceMarks/Mark<k>, one for every piece a board can hold, each drawing the four bolts.
class PieceMarks final : public engine::ComponentBase<PieceMarks> {
 public:
  void Update() override;
};

PieceMarks* BuildPieceMarks(engine::GameObject& canvas);

}  // namespace aquaturn
