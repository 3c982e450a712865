// Particle pool, square hash and pipe membership lists.
#include "game/rotating_pipes.h"

namespace aquaturn {

int RotatingPipes::AddBall(engine::Vec3, engine::Vec2, int) { return -1; }
int RotatingPipes::Square_i(float) const { return 0; }
int RotatingPipes::Square_j(float) const { return 0; }
void RotatingPipes::RebuildSquares() {}
void RotatingPipes::ResetBallsForStep(float) {}
void RotatingPipes::UpdateBallGrids() {}

}  // namespace aquaturn
