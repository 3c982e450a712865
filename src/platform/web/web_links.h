// Level links in the page: a shared level or the daily puzzle, played apart from the player's
// progress, and the card that shares the result after a win.
#pragma once

#include <memory>

#include "engine/settings_store.h"
#include "game/game_scene.h"
#include "game/guest_entries.h"

namespace aquaturn::web {

// Reads the page's fragment and starts the game it asks for: a shared level, a shared play to
// watch or a daily puzzle, each in a game of its own whose settings live in memory (a copy
// of the player's, so the sound choice carries over and nothing is written back); or, for an
// empty fragment, the player's own game on `settings`. A fragment that cannot be read shows
// its message and starts the player's own game, untouched.
void StartFromPage(const GameData& data, std::unique_ptr<engine::SettingsStore> settings);

// Plays a level drawn in the editor apart from the progress, as a shared level is played; its
// card and bar lead back to the editor.
void PlayLayoutApart(const LevelLayout& layout);

// The level map's "Daily" and "Editor" as the page carries them out: noted inside the step,
// carried out after the frame (AfterLinkFrame). Every game the page starts is given it.
GuestEntryHandler PageGuestEntries();

// After every frame: notices the win of a shared level or daily puzzle and shows its card.
void AfterLinkFrame();

}  // namespace aquaturn::web

// The page's buttons: "share", "share_play", "watch", "again", "home", "daily", "editor", "hash"
// (the fragment changed). 1 when done, 0 when the action does not apply now.
extern "C" int aquaturn_link_call(const char* action);
