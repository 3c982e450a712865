// The level generator, as the curriculum and the level tools name it (it lives in the game,
// which makes the daily puzzle with it).
#pragma once

#include "game/levels/level_generator.h"

namespace aquaturn::tools {

using aquaturn::CheckRecipe;
using aquaturn::GenerateLayout;
using aquaturn::GenerateResult;
using aquaturn::Recipe;
using aquaturn::RecipeJunctions;
using aquaturn::Rng;

}  // namespace aquaturn::tools
