// The heaviest water the game can hold: a 6 x 7 board of junctions fed by five sources, every
// cell wet. The step and frame benchmarks and the browser's frame measure all time this board.
#pragma once

#include <string>

namespace aquaturn {

// The board as layout JSON (see ParseLevelLayout).
std::string FullBoardLayout();

}  // namespace aquaturn
