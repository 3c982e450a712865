// The game's own data as it ships, for tests and benchmarks: the source tree's tuning, build
// settings and layouts, and the masks this build made.
#pragma once

#include <string>

#include "platform/common/game_data_files.h"

namespace aquaturn::test {

inline GameDataPaths ShippedDataPaths() {
  return {std::string(AQUATURN_SOURCE_DIR) + "/data",
          std::string(AQUATURN_SOURCE_DIR) + "/data/levels", AQUATURN_MASKS_DIR};
}

inline GameDataResult LoadShippedData() { return LoadGameData(ShippedDataPaths()); }

}  // namespace aquaturn::test
