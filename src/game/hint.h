// The hint: the next piece to turn, how many quarter turns it needs and the way the water will
// run once the board is solved from there, worked out by the solver from the board as it
// stands. Free when the game has no ad service; the reward of a rewarded ad when it has one.
#pragma once

#include <string>
#include <vector>

#include "engine/context.h"
#include "game/levels/level_layout.h"

namespace aquaturn {

// One leg of the water's way: from the centre of a cell out through one of its sides (0 left,
// 1 up, 2 right, 3 down), towards the pipe across it that the water also runs through.
struct HintSegment {
  int column = 0;
  int row = 0;
  int side = 0;
  bool operator==(const HintSegment&) const = default;
  auto operator<=>(const HintSegment&) const = default;
};

struct Hint {
  bool found = false;  // false: the board is solved already, or the solver could not tell
  int piece = -1;      // index of the piece in its layout
  int column = 0;      // cell of the piece (column 0 left, row 0 bottom)
  int row = 0;
  int quarter_turns = 0;  // taps on that piece, each a clockwise quarter turn
  float x = 0;            // world position of the piece, for the hand that shows it
  float y = 0;
  std::string error;  // why there is no hint, when the solver could not tell
  // The water's way from the sources to the bowls once the board is solved the nearest way
  // from here: every wet pipe's open sides that meet another wet pipe, in layout order.
  std::vector<HintSegment> path;
  // The directions (one per piece, layout order) the hint was worked out for.
  std::vector<int> directions;
};

// The hint for `layout` with its pieces at `directions` (clockwise quarter turns, one per
// piece in layout order): the first piece, in layout order, that one fewest-tap solution
// turns. Turning it as told leaves a board that needs exactly that many taps fewer.
Hint NextHint(const LevelLayout& layout, const std::vector<int>& directions);

// The hint for the level on the board, each piece taken at the rotation it is turning to.
Hint HintForBoard();

// Every piece's direction on the board as HintForBoard reads it (the rotation it is turning
// to), in layout order; empty with no level on the board.
std::vector<int> BoardDirections();

// The hint the interface shows: asked for with the hint button, free when the game has no ad
// service, the reward of a rewarded ad when it has one.
class RewardedHint {
 public:
  static constexpr int kRewardType = 1;
  static constexpr int kTimeoutSeconds = 5;  // the wait for an ad to load

  // Asks the ad mediation for a rewarded ad whose reward is a hint for the board.
  static void Request();
  // A hint for the board at once, with no ad (the game without an ad service).
  static void Give();
  // The hint being shown; the interface shows it until its piece is turned as told, the
  // level is retried or changes. Turns elsewhere work it out again for the board as it is.
  static const Hint& Current() { return hint_; }
  static void Clear() { hint_.get() = {}; }
  static void Set(Hint hint) { hint_.get() = std::move(hint); }

 private:
  static inline engine::PerGame<Hint> hint_;
};

}  // namespace aquaturn
