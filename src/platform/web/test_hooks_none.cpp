// The player's build of the page: the test hooks' entry points, doing nothing. The test build,
// which the page loads when opened with ?test=1, links test_hooks.cpp instead.
#include <emscripten/emscripten.h>

#include "platform/web/test_hooks.h"

namespace aquaturn::web {

void EnableTestHooks(const GameData&) {}

void AfterTestFrame(double, int, double, int) {}

}  // namespace aquaturn::web

extern "C" EMSCRIPTEN_KEEPALIVE int aquaturn_test_call(const char*, const char*) { return 0; }
