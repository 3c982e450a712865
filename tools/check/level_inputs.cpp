// Resolving `aquaturn levels` inputs: folders in place, files and links copied to a scratch folder.
#include "check/level_inputs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "game/level_link.h"
#include "game/levels/solver.h"
#include "platform/common/game_data_files.h"
#include "platform/common/replace_file.h"

namespace aquaturn::tools {
namespace {

namespace fs = std::filesystem;

// The number of a file named level001.json .. level100.json, else 0.
int NumberOfFile(const fs::path& path) {
  // The whole name must match, so level1.json and mylevel001.json both give 0. Being static, the
  // pattern is built on the first call and reused.
  static const std::regex kName("level([0-9]{3})\\.json");
  std::smatch m;
  const std::string name = path.filename().string();
  if (!std::regex_match(name, m, kName)) return 0;
  int n = std::stoi(m[1].str());
  // Three digits also admit 000 and 101 to 999. Those give 0 as well, so level101.json counts as
  // an ordinary file.
  return n >= 1 && n <= 100 ? n : 0;
}

// Keeps the file's full name as the label and drops the extension for the stem: mine.json is
// listed as "mine.json" and its pictures start with "mine".
std::string AddFile(const fs::path& file, const std::string& scratch,
                    std::vector<LevelInput>* inputs) {
  LayoutReadResult read = ReadLevelLayout(file.string());
  if (!read.layout) return read.error;
  std::string stem = file.stem().string();
  return AddLayoutInput(*read.layout, file.filename().string(), stem, scratch, inputs);
}

}  // namespace

std::string AddLayoutInput(const LevelLayout& layout, const std::string& label,
                           const std::string& stem, const std::string& scratch,
                           std::vector<LevelInput>* inputs) {
  LevelInput input;
  input.label = label;
  input.stem = stem;
  // The number counts the inputs already listed, in-place ones included: after three inputs the
  // next folder is input4. Each copy has the same file name, so two sharing a folder would
  // overwrite each other.
  input.levels_dir = (fs::path(scratch) / ("input" + std::to_string(inputs->size() + 1))).string();
  LevelLayout copy = layout;
  if (!copy.solution) {
    SolveResult solved = SolveLayout(copy);
    if (solved.solvable()) copy.solution = ToLayoutSolution(copy, solved);
    // Set even when the solver finds nothing. The copy then has no solution, and this flag keeps
    // CheckLayout from reporting that as a separate failure.
    input.solution_from_solver = true;
  }
  std::error_code ec;
  fs::create_directories(input.levels_dir, ec);
  const fs::path path = fs::path(input.levels_dir) / LayoutFileName(1);
  if (std::string why; !platform::ReplaceFile(path.string(), WriteLevelLayout(copy), &why, false)) {
    return path.string() + ": cannot write the scratch copy (" + why + ")";
  }
  // Appended only once the copy is written, so an error leaves the list as it was.
  inputs->push_back(input);
  return "";
}

LevelInputsResult ResolveLevelInputs(const std::vector<std::string>& args,
                                     const std::vector<int>& only, const std::string& scratch) {
  LevelInputsResult result;
  int links = 0;
  for (const std::string& arg : args) {
    // Tested before the file system is asked, so an argument with either prefix is read as a link
    // even if a file has that name.
    if (arg.rfind("#", 0) == 0 || arg.rfind("level=", 0) == 0) {
      LinkReadResult link = DecodeLevelLink(arg);
      if (!link.contents || !link.contents->layout) {
        result.error = link.contents ? "link: no level in it" : link.error;
        return result;
      }
      ++links;
      result.error = AddLayoutInput(*link.contents->layout, "link " + std::to_string(links),
                                    "link" + std::to_string(links), scratch, &result.inputs);
      if (!result.error.empty()) return result;
      continue;
    }
    std::error_code ec;
    const fs::path path(arg);
    if (fs::is_directory(path, ec)) {
      std::vector<int> numbers;
      std::vector<fs::path> others;
      for (const auto& entry : fs::directory_iterator(path, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        if (int n = NumberOfFile(entry.path())) {
          numbers.push_back(n);
        } else {
          others.push_back(entry.path());
        }
      }
      // Directory order is unspecified. Sorting gives a stable order of checks, and the binary
      // search below depends on it.
      std::sort(numbers.begin(), numbers.end());
      std::sort(others.begin(), others.end());
      if (!only.empty()) {
        // Also runs when the folder has no numbered layouts, so a non-empty `only` makes such a
        // folder an error instead of falling back to its other files.
        for (int n : only) {
          if (!std::binary_search(numbers.begin(), numbers.end(), n)) {
            result.error = "no layout " + LayoutFileName(n) + " in " + arg;
            return result;
          }
        }
        // Takes over the requested order and any repeats: 5,3,5 checks layout 5 twice.
        numbers = only;
      }
      // One numbered layout is enough for the folder's other .json files to be passed over.
      if (!numbers.empty()) {
        for (int n : numbers) {
          LevelInput input;
          input.label = std::to_string(n);
          input.stem = LayoutFileName(n).substr(0, 8);
          input.levels_dir = arg;
          input.number = n;
          input.numbered = true;
          result.inputs.push_back(input);
        }
        continue;
      }
      if (others.empty()) {
        result.error = arg + ": no layouts (.json files) in this folder";
        return result;
      }
      for (const fs::path& file : others) {
        result.error = AddFile(file, scratch, &result.inputs);
        if (!result.error.empty()) return result;
      }
      continue;
    }
    if (!fs::exists(path, ec)) {
      result.error = arg + ": no such file or folder (a link's fragment starts with \"#\")";
      return result;
    }
    result.error = AddFile(path, scratch, &result.inputs);
    if (!result.error.empty()) return result;
  }
  return result;
}

}  // namespace aquaturn::tools
