// What `aquaturn levels` checks: folders of layouts, single layout files and level links.
#pragma once

#include <string>
#include <vector>

#include "game/levels/level_layout.h"

namespace aquaturn::tools {

// One layout to check. The game plays layouts by number from a folder, so every input is a
// folder and a number: a folder's own numbered layouts in place, anything else written into a
// scratch folder as its level001.json.
struct LevelInput {
  std::string label;       // how the table names it: "17", "mine.json", "link 1", "2027-01-02"
  std::string stem;        // names its pictures: "level017", "mine", "link1"
  std::string levels_dir;  // the folder holding it
  int number = 1;          // its number there
  bool numbered = false;   // one of a folder's level001.json .. level100.json
  // No solution was recorded (a link carries none, an editor's export may not): the solver's
  // is recorded in the scratch copy, and its absence is no failure.
  bool solution_from_solver = false;
};

struct LevelInputsResult {
  std::vector<LevelInput> inputs;
  std::string error;  // the first input that cannot be read, named
};

// Resolves the command line's inputs in order. A folder gives its numbered layouts (those in
// `only` when it is not empty), or, when it has none, each of its .json files; a file gives
// itself; an argument starting with "#" or "level=" is a link's fragment. Copies go into
// `scratch`, one folder each.
LevelInputsResult ResolveLevelInputs(const std::vector<std::string>& args,
                                     const std::vector<int>& only, const std::string& scratch);

// Writes `layout` into a folder of its own under `scratch` and appends it to `inputs`; the
// solver's solution is recorded when the layout has none. "" or the error.
std::string AddLayoutInput(const LevelLayout& layout, const std::string& label,
                           const std::string& stem, const std::string& scratch,
                           std::vector<LevelInput>* inputs);

}  // namespace aquaturn::tools
