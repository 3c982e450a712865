// Checks a pipe collision mask when it is loaded, so the lookup never meets a broken pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aquaturn {

// "" for a mask the lookup can trust: 150 x 150 pixels of two bytes, each wall pixel naming a
// free pixel of the mask. Otherwise the first problem, with the pixel it concerns.
std::string CheckCollisionMask(const std::vector<std::uint8_t>& mask);

}  // namespace aquaturn
