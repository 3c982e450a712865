// The reward of a rewarded ad: a hint naming the next piece to turn and how many quarter
// turns it needs, worked out by the solver from the board as it stands.
#pragma once

#include <string>
#include <vector>

#include "engine/context.h"
#include "game/level_layout.h"

namespace aquaturn {

struct Hint {
  bool found = false;  // false: the board is solved already, or the solver could not tell
  int piece = -1;      // index of the piece in its layout
  int column = 0;      // cell of the piece (column 0 left, row 0 bottom)
  int row = 0;
  int quarter_turns = 0;  // taps on that piece, each a clockwise quarter turn
  float x = 0;            // world position of the piece, for the hand that shows it
  float y = 0;
  std::string error;  // why there is no hint, when the solver could not tell
};

// The hint for `layout` with its pieces at `directions` (clockwise quarter turns, one per
// piece in layout order): the first piece, in layout order, that one fewest-tap solution
// turns. Turning it as told leaves a board that needs exactly that many taps fewer.
Hint NextHint(const LevelLayout& layout, const std::vector<int>& directions);

// The hint for the level on the board, each piece taken at the rotation it is turning to.
Hint HintForBoard();

// Asks the ad mediation for a rewarded ad whose reward is a hint for the board.
class RewardedHint {
 public:
  static constexpr int kRewardType = 1;
  static constexpr int kTimeoutSeconds = 5;  // the wait for an ad to load

  static void Request();
  // The last hint rewarded; the interface shows it until the board changes level.
  static const Hint& Current() { return hint_; }
  static void Clear() { hint_.get() = {}; }

 private:
  static inline engine::PerGame<Hint> hint_;
};

}  // namespace aquaturn
