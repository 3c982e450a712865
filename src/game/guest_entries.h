// The level map's entries that leave the player's own game: the daily puzzle and the level
// editor. The front end that can carry them out gives the game a handler
// (`Frontend::guest_entries`), which its start sets in the game's own context before the scene
// is built; without one (headless runs, tests, a game beside the player's) the map carries no
// such entries.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/level_map.h"

namespace aquaturn {

// Entry names, as the map's buttons and the "OpenEntry" control call name them.
inline constexpr const char* kDailyEntry = "Daily";
inline constexpr const char* kEditorEntry = "Editor";
inline constexpr const char* kHomeEntry = "Home";  // back to the player's own game

using GuestEntryHandler = std::function<void(const std::string& entry)>;

// The running game's handler; it is called from inside a fixed step, so it should note the
// request and act on it after the frame. An empty handler removes the entries. With `home`
// the maps built from now on also carry "Home" ("My levels"), for a game played apart.
void SetGuestEntryHandler(GuestEntryHandler handler, bool home = false);

// The entries for the map ("Daily", "Editor", and "Home" when asked), each a control call
// "OpenEntry" with its name; none without a handler.
std::vector<MapEntry> GuestMapEntries();

// What the "OpenEntry" control call does: passes a known entry to the handler; false for an
// unknown entry or without a handler.
bool OpenGuestEntry(const std::string& entry);

}  // namespace aquaturn
