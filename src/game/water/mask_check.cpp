// The load-time check of a pipe collision mask.
#include "game/water/mask_check.h"

#include "game/water/water_sim.h"

namespace aquaturn {

std::string CheckCollisionMask(const std::vector<std::uint8_t>& mask) {
  constexpr int kSize = WaterSim::COLLIDER_SIZE;
  constexpr std::uint8_t kFree = 255;
  if (mask.size() != static_cast<std::size_t>(WaterSim::COLLIDER_BYTES)) {
    return "collision mask has " + std::to_string(mask.size()) + " bytes, not " +
           std::to_string(WaterSim::COLLIDER_BYTES);
  }
  auto at = [](int col, int row) { return static_cast<std::size_t>(2 * (col * kSize + row)); };
  for (int col = 0; col < kSize; ++col) {
    for (int row = 0; row < kSize; ++row) {
      const int b0 = mask[at(col, row)];
      const int b1 = mask[at(col, row) + 1];
      if (b0 == kFree) continue;
      // A wall pixel sends the particle to the free pixel it names; one outside the mask or a
      // wall itself would put the particle off its cell or into the wall.
      if (b0 >= kSize || b1 >= kSize || mask[at(b0, b1)] != kFree) {
        return "collision mask pixel (" + std::to_string(col) + ", " + std::to_string(row) +
               ") names (" + std::to_string(b0) + ", " + std::to_string(b1) +
               "), which is not a free pixel of the mask";
      }
    }
  }
  return "";
}

}  // namespace aquaturn
