// The full board set up for measuring: the game's data with it as the only layout, its channels
// filled with particles the same way every time, and the water kept to be put back. What the
// step, frame and undo benchmarks and the browser's step timings all start from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/board/rotating_pipes.h"
#include "game/game_scene.h"

namespace aquaturn::platform {

// `data` with the full board as layout 1 and no other, no emission and bowls that never fill,
// so that the level stays in play with the particles it is given; false and `error` when the
// layout does not read.
bool UseFullBoard(GameData* data, std::string* error);

// Places `particles` in the channels of the full board's cells (a seeded draw, the same every
// run): every `spread`-th slot of the pool stays in play, the others are disabled. Then steps
// the water 20 fixed steps of 0.02 s, so that it moves as water does rather than as placed.
void FillFullBoard(RotatingPipes& board, int particles, int spread = 1);

// The water's particles, their lists and the square hash, kept to be put back between timed
// runs so that the water never settles. The step after Restore empties the squares the kept
// particles were entered in, so no stale entry is left.
class WaterSnapshot {
 public:
  WaterSnapshot() = default;
  explicit WaterSnapshot(const RotatingPipes& board);
  void Restore(RotatingPipes& board) const;
  bool empty() const { return balls_.empty(); }

 private:
  std::vector<Ball> balls_;
  std::vector<Square> squares_;
  std::vector<std::int32_t> slots_, filled_;
};

}  // namespace aquaturn::platform
