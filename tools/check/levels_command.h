// `aquaturn levels`: checks every layout with the solver and in the real simulation.
#pragma once

namespace aquaturn::tools {

// argv[0] is "levels". Exit status 0 when every layout passes, 1 when any fails, 2 on a usage
// or data error.
int LevelsCommand(int argc, char** argv);

}  // namespace aquaturn::tools
