// Where water belongs in each piece: how far a particle stands outside its pipe's channel.
#pragma once

#include "game/board/rotating_pipes.h"

namespace aquaturn::tools {

// Distance in world units from the particle's centre to the channel of the pipe it belongs to
// (0 inside). The channels are the drawn shapes of the pieces: half width 0.3, bowls of radius
// 0.7 (source) and 0.96 (destination), bends around the corner between their two openings.
// A particle in a cell without a piece is as far outside as its distance to the cell.
float DistanceOutsideChannel(const RotatingPipes& board, const Ball& ball);

// Particles in play that stand more than `tolerance` outside their channel.
int ParticlesOutsideChannels(const RotatingPipes& board, float tolerance);

}  // namespace aquaturn::tools
