// Particle-to-pipe wall tests: formula shapes and the mask lookup.
#include "game/rotating_pipes.h"

namespace aquaturn {

void RotatingPipes::BallToPipeCollision(float) {}
bool RotatingPipes::PipeCollide(engine::Vec2, float, int, int, float) { return false; }
bool RotatingPipes::BallCollidePipe0(engine::Vec2) { return false; }
bool RotatingPipes::BallCollidePipe1(engine::Vec2, float) { return false; }
bool RotatingPipes::BallCollidePipe3(engine::Vec2) { return false; }
bool RotatingPipes::BallCollidePipe(int, engine::Vec2) { return false; }

}  // namespace aquaturn
