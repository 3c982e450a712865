// The game's version, as the build names it (one definition: `project(... VERSION)` in the
// top-level CMakeLists.txt; what changed in each is in CHANGELOG.md).
#pragma once

namespace engine {

// "MAJOR.MINOR.PATCH", e.g. "0.3.0".
const char* GameVersion();

}  // namespace engine
