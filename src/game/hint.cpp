// Hints from the solver, and the rewarded request that earns one.
#include "game/hint.h"

#include <map>
#include <utility>

#include "engine/game_object.h"
#include "engine/log.h"
#include "framework/ad_mediation.h"
#include "game/board/level_objects.h"
#include "game/gameplay.h"
#include "game/levels/solver.h"

namespace aquaturn {
namespace {

// The legs of the water's way in a solution: for every pipe the water reaches, each side it is
// open on whose neighbour across is a reached pipe open back (the way the flow search joins
// them), and a source's or bowl's one opening whatever lies across.
std::vector<HintSegment> WaterPath(const std::vector<std::array<int, 2>>& cells,
                                   const LevelLayout& layout, const SolveResult& solution) {
  std::map<std::pair<int, int>, std::size_t> at;
  for (std::size_t i = 0; i < cells.size(); ++i) at[{cells[i][0], cells[i][1]}] = i;
  static constexpr int kStep[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
  std::vector<HintSegment> path;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int type = layout.pieces[i].type;
    const int dir = solution.directions[i];
    for (int slot = 0; slot < 2; ++slot) {
      if (!(solution.wet[i] & (1 << slot))) continue;
      const int open = OpenSides(type, dir, slot);
      for (int side = 0; side < 4; ++side) {
        if (!(open & (1 << side))) continue;
        bool joined = type == kWaterSource || type == kDestination;
        auto n = at.find({cells[i][0] + kStep[side][0], cells[i][1] + kStep[side][1]});
        if (n != at.end()) {
          const std::size_t j = n->second;
          const int back = (side + 2) % 4;
          const int t = layout.pieces[j].type;
          const int d = solution.directions[j];
          const int s = SlotOfSide(t, d, back);
          joined = (solution.wet[j] & (1 << s)) && (OpenSides(t, d, s) & (1 << back));
        }
        if (joined) path.push_back({cells[i][0], cells[i][1], side});
      }
    }
  }
  return path;
}

}  // namespace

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
  hint.directions = directions;
  hint.path = WaterPath(cells, now, result);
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

std::vector<int> BoardDirections() {
  std::vector<int> directions;
  engine::GameObject* level = Gameplay::_current_level_object;
  if (!level) return directions;
  for (const auto& child : level->children()) {
    if (const RotatingPipe* pipe = child->GetComponent<RotatingPipe>())
      directions.push_back(pipe->_data._rotating_direction_destination);
  }
  return directions;
}

Hint HintForBoard() {
  engine::GameObject* level = Gameplay::_current_level_object;
  LevelLayout layout;
  std::vector<int> directions;
  if (!level) {
    Hint none;
    none.error = "no level on the board";
    return none;
  }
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

void RewardedHint::Give() {
  hint_ = HintForBoard();
  if (!hint_->found && !hint_->error.empty())
    engine::Log::Warning("No hint for this board: " + hint_->error);
}

}  // namespace aquaturn
