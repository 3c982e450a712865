// Flow network search: where water can be, how it moves along, emission and shrinking.
#include "game/rotating_pipes.h"

namespace aquaturn {

void RotatingPipes::CalculateFlowWaterLevel() {}
void RotatingPipes::BFSPipes(float delta_time) { UpdateRotatingObjectsAlpha(delta_time); }
void RotatingPipes::FlowParticleToDirection(float, Grid, int, int, bool) {}

}  // namespace aquaturn
