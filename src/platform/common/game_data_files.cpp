// Loading the game's data from folders on disk.
#include "platform/common/game_data_files.h"

#include <filesystem>
#include <system_error>

#include "platform/common/data_folder.h"

namespace aquaturn {

GameDataResult LoadGameData(const GameDataPaths& paths) {
  std::error_code ec;
  if (!std::filesystem::is_directory(paths.levels_dir, ec)) {
    return {std::nullopt, paths.levels_dir + ": not a folder of level layouts"};
  }
  const platform::DataFolder data(paths.data_dir);
  const platform::DataFolder levels(paths.levels_dir);
  const platform::DataFolder masks(paths.masks_dir);
  return LoadGameData(GameDataSources{data, levels, masks});
}

LayoutReadResult ReadLevelLayout(const std::string& path) {
  return ReadLevelLayout(platform::DataFolder(""), path);
}

TuningReadResult ReadTuning(const std::string& path) {
  return ReadTuning(platform::DataFolder(""), path);
}

}  // namespace aquaturn
