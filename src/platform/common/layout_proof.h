// The water's proof of one layout: played in a game of its own (beside any other game of the
// process, on whatever thread calls it) with its solution tapped in, as the level check plays
// the game's own layouts.
#pragma once

#include <atomic>
#include <functional>

#include "game/game_scene.h"
#include "game/level_editor_panel.h"
#include "game/levels/level_layout.h"

namespace aquaturn::platform {

// Plays `layout` as level 1 of a copy of `data` whose settings live in memory, with a fixed
// seed; taps its recorded solution (the solver's when it has none) through the camera and the
// touch path from half a second in, and says whether the water won it within `bound_seconds`
// of game time. `progress` hears the game seconds now and then; `stop` ends it early.
LevelProof ProveLayoutInOwnGame(const GameData& data, const LevelLayout& layout,
                                double bound_seconds,
                                const std::function<void(double seconds)>& progress = {},
                                const std::atomic<bool>* stop = nullptr);

}  // namespace aquaturn::platform
