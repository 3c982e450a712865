// Particle-to-particle contacts and changes of water kind.
#include "game/rotating_pipes.h"

namespace aquaturn {

void RotatingPipes::BallToBallCollision(float) {}
void RotatingPipes::HandleBallsCollision(int, int, float) {}

}  // namespace aquaturn
