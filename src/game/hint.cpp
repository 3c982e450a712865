// Hints from the solver, and the rewarded request that earns one.
#include "game/hint.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "framework/ad_mediation.h"
#include "game/gameplay.h"
#include "game/level_objects.h"
#include "game/solver.h"

namespace aquaturn {

Hint NextHint(const LevelLayout& layout, const std::vector<int>& directions) {
  Hint hint;
  if (directions.size() != layout.pieces.size()) {
    hint.error = "one direction per piece is needed";
    return hint;
  }
  LevelLayout now = layout;
  for (std::size_t i = 0; i < now.pieces.size(); ++i) {
    const int d = ((directions[i] % 4) + 4) % 4;
    now.pieces[i].rotation =
        static_cast<float>((4 - d) % 4 * 90);  // drawn angle, counter-clockwise
  }
  // The whole search: stopping early would give the fewest taps among the solutions found so
  // far, and a hint from those could lead away from the nearest solution.
  SolveResult result = SolveLayout(now);
  if (!result.solvable()) {
    hint.error =
        result.error.empty() ? "no rotation of the pieces reaches every bowl" : result.error;
    return hint;
  }
  const auto cells = PieceCells(now);
  for (std::size_t i = 0; i < result.taps.size(); ++i) {
    if (result.taps[i] == 0) continue;
    hint.found = true;
    hint.piece = static_cast<int>(i);
    hint.column = cells[i][0];
    hint.row = cells[i][1];
    hint.quarter_turns = result.taps[i];
    hint.x = now.pieces[i].x;
    hint.y = now.pieces[i].y;
    break;
  }
  return hint;
}

Hint HintForBoard() {
  engine::GameObject* level = Gameplay::_current_level_object;
  LevelLayout layout;
  std::vector<int> directions;
  if (!level) return {false, -1, 0, 0, 0, 0, 0, "no level on the board"};
  if (auto* root = level->GetComponent<RotatingPipeLevel>())
    layout.cell_size = root->_grid_square_size;
  for (const auto& child : level->children()) {
    const RotatingPipe* pipe = child->GetComponent<RotatingPipe>();
    if (!pipe) continue;
    LayoutPiece piece;
    piece.type = pipe->_type;
    piece.x = child->transform().position.x;
    piece.y = child->transform().position.y;
    if (const BallsSource* source = child->GetComponent<BallsSource>())
      piece.kind = source->_balls_type;
    layout.pieces.push_back(piece);
    directions.push_back(pipe->_data._rotating_direction_destination);  // a turn under way counts
  }
  return NextHint(layout, directions);
}

void RewardedHint::Request() {
  AdMediation::ShowRewardedAd(
      kRewardType,
      [](int) {
        Hint& hint = hint_;
        hint = HintForBoard();
        if (!hint.found) engine::Log::Warning("No hint for this board: " + hint.error);
      },
      nullptr, nullptr, kTimeoutSeconds);
}

}  // namespace aquaturn
