// Particle motion: speed limit, friction, crossings and bowl inlets.
#include "game/rotating_pipes.h"

namespace aquaturn {

void RotatingPipes::BallPhysicsUpdate(float) {}

}  // namespace aquaturn
