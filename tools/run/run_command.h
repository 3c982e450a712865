// `aquaturn run`: plays the game headless with scripted input and prints state lines.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/parallel_for.h"
#include "platform/headless/headless_game.h"
#include "run/run_script.h"

namespace aquaturn::tools {

struct RunOptions {
  std::string data_dir;
  std::string levels_dir;  // default: <data_dir>/levels
  std::string masks_dir;
  std::string settings_file;
  std::optional<int> level;  // starting level, stored under "Level" before the game starts
  std::uint64_t seed = 1;
  double time = 10;   // game time to run, seconds
  int interval = 50;  // fixed steps between state lines; 0: only the last line
  bool particles = false;
  bool solve = false;  // tap the layout's recorded solution
  std::vector<ScriptEvent> script;
  std::string record_file;  // write the play's record here at the end
  std::string replay_file;  // play this record: its level, seed, settings and input
  bool seed_given = false;  // --seed or --time was on the command line
  bool time_given = false;
  // Threads for the fixed step, the game's own included (--threads; the command line's
  // default is DefaultStepThreads()); 0 or 1: the step runs on the game's thread alone.
  int threads = 1;
  engine::ParallelFor* parallel_for = nullptr;  // a hook to use instead of a pool (tests)
  // The renderer of a run that draws pictures (kept by the caller for the run).
  engine::GraphicsDevice* graphics = nullptr;
};

// The command line's default for --threads.
int DefaultStepThreads();

// Parses the options after "run"; returns the error text or "".
std::string ParseRunOptions(int argc, char** argv, RunOptions* options);

// Runs; writes JSON lines to `out` and errors to `err`. Returns the exit status.
// `after_frame`, when given, sees the game after every frame (pictures are taken there);
// returning false ends the run early.
int Run(const RunOptions& options, std::ostream& out, std::ostream& err,
        const std::function<bool(HeadlessGame&)>& after_frame = {});

// Parses one option of `aquaturn run` at argv[*i] (advancing *i past its value); "" when
// taken, "unknown" when it is not an option of run, else the error.
std::string ParseRunOption(int argc, char** argv, int* i, RunOptions* options, int* finger);

int RunCommand(int argc, char** argv);

// Default folders of the game's data and of the generated masks.
std::string DefaultDataDir();
std::string DefaultMasksDir();

}  // namespace aquaturn::tools
