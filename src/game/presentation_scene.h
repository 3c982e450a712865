// The presentation objects of the game scene: the fade, ready for screens that request one,
// and the localisation, which chooses the interface language at start-up.
#pragma once

#include "engine/game_object.h"

namespace aquaturn {

// Adds "GameFade" with its animation and its full-screen image "Fade" under `canvas`; the
// image's sprite order puts it over the whole interface.
engine::GameObject* BuildGameFade(engine::GameObject* canvas);

// Adds "TranslateScript" under `root`. Nothing in this game starts its translation pass, so
// its list of text objects is empty and the interface keeps the scene's texts.
engine::GameObject* BuildTranslateScript(engine::GameObject* root);

}  // namespace aquaturn
