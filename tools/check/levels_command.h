// `aquaturn levels`: proves every layout with the solver and plays it in the real simulation.
#pragma once

#include <string>
#include <vector>

#include "check/level_inputs.h"

namespace aquaturn::tools {

// argv[0] is "levels". Exit status 0 when every layout passes, 1 when any fails, 2 on a usage
// or data error.
int LevelsCommand(int argc, char** argv);

// The same checks for inputs other commands make (the daily puzzle's dates).
struct LevelsCheckSettings {
  std::string data_dir;   // default: the source tree's data/
  std::string masks_dir;  // default: the build's masks/
  double bound = 40;      // game time a layout must be won in, seconds
  int jobs = 0;           // 0: one per core
  // The solver has proven the start unsolved: skip playing it at its start rotations.
  bool skip_start_run = false;
};
// Prints the table as `aquaturn levels` does; 0 when every input passes, 1 otherwise.
int CheckLevelInputs(const std::vector<LevelInput>& inputs, const LevelsCheckSettings& settings);

}  // namespace aquaturn::tools
