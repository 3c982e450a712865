// The switch that gives double bends, second straights and four-way crosses walls.
#pragma once

namespace aquaturn {

// Off by default: particles in those pieces are held by the flow alone. On: a double bend's
// pipes collide with the bend mask (the second pipe in its half-turned frame), the second kind
// of straight with the straight channel, and a four-way cross with the cross mask (pipe type 8),
// where the board has one. The wall pass reads it once per step.
void SetExtraPipeWalls(bool on);
bool ExtraPipeWalls();

}  // namespace aquaturn
