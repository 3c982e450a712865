// The game's version, compiled in from the build's definition.
#include "engine/version.h"

// The game's builds set it (a CTest test checks that `aquaturn --version` prints the project's);
// a build of some of the sources on their own, as the fuzz targets' own project, has none.
#ifndef AQUATURN_VERSION
#define AQUATURN_VERSION "unversioned"
#endif

namespace engine {

const char* GameVersion() { return AQUATURN_VERSION; }

}  // namespace engine
