// The controls of the game's interface by name, as a step's input record carries them.
#pragma once

#include <string>

namespace aquaturn {

// Makes the call: "OpenSettings", "SetSoundFX" and "SetVibration" take "true" or "false";
// "ClickedRetry", "OpenPrivacyPolicy", "OpenTOS", "ShowHint" (a hint for the board, free) and
// "SkipWin" (the win card's tap) and "Undo" (the last tap taken back) take nothing; "OpenLevelMap"
// takes "true" or "false"; "PlayLevel" takes a level number; "HandleTutorial" takes a whole number.
// Returns false, doing nothing, for an unknown name or a bad argument, or when no game is running.
bool CallControl(const std::string& name, const std::string& argument);

}  // namespace aquaturn
