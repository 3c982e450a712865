// The hundred layouts of the game: the recipe and seed of each, and the `generate` command.
#pragma once

#include <cstdint>
#include <optional>

#include "game/levels/level_layout.h"
#include "levels/generator.h"

namespace aquaturn::tools {

inline constexpr int kCurriculumSize = 100;

// Layout 1 is the tutorial, drawn by hand: its five pieces and hints are what the game's
// tutorial routine (number 40) checks and points at.
inline constexpr int kTutorialRoutine = 40;

// Recipe and seed of a generated layout (2 to 100); nothing for the hand-drawn tutorial or a
// number outside the curriculum.
struct CurriculumEntry {
  int number = 0;
  Recipe recipe;
  std::uint64_t seed = 0;
};
std::optional<CurriculumEntry> CurriculumRecipe(int number);

// The tutorial layout without its solution record.
LevelLayout TutorialLayout();

// Layout `number` (1 to 100) with its solution recorded. `seed_offset` is added to the seed
// of every generated layout, so a designer can look at other versions of the same recipes.
GenerateResult CurriculumLayout(int number, std::uint64_t seed_offset = 0);

// `aquaturn generate --out DIR [--only N] [--seed-offset K]`: writes level001.json ..
// level100.json (or only layout N) into DIR. argv[0] is "generate". Returns 0 when every
// layout was written, 1 when one failed, 2 on a usage error.
int GenerateCommand(int argc, char** argv);

}  // namespace aquaturn::tools
