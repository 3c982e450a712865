// The page's way into the game's controls: the keyboard on the board and the buttons a screen
// reader offers (index.html), as control calls in the next fixed step's input record.
#include <emscripten.h>

#include <string>

#include "engine/input_record.h"

namespace {

// Only what a player may ask from the page; nothing else reaches the game this way.
bool Allowed(const std::string& name) {
  for (const char* n : {"Key", "OpenSettings", "OpenLevelMap", "ClickedRetry", "Undo", "ShowHint",
                        "SkipWin", "ChooseLanguage"})
    if (name == n) return true;
  return false;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int aquaturn_control(const char* name, const char* argument) {
  const std::string call = name ? name : "";
  if (!Allowed(call)) return 0;
  engine::InputRecords::Call(call, argument ? argument : "");
  return 1;
}
