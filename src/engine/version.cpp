// The game's version, compiled in from the build's definition.
#include "engine/version.h"

#ifndef AQUATURN_VERSION
#error "AQUATURN_VERSION is set by the build (project VERSION in CMakeLists.txt)"
#endif

namespace engine {

const char* GameVersion() { return AQUATURN_VERSION; }

}  // namespace engine
