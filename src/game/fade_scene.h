// The fade object of the game scene, ready for screens that request a fade.
#pragma once

#include "engine/game_object.h"

namespace aquaturn {

// Adds "GameFade" with its animation and its full-screen image "Fade" under `canvas`; the
// image's sprite order puts it over the whole interface.
engine::GameObject* BuildGameFade(engine::GameObject* canvas);

}  // namespace aquaturn
