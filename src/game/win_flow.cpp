// The flow after a win: water runs into the bowls, which drain to their resting level.
#include "game/rotating_pipes.h"

namespace aquaturn {

void RotatingPipes::BFSPipesWin(float) {}

}  // namespace aquaturn
