// `aquaturn daily`: writes a date's daily puzzle, or proves a run of dates in the simulation.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "check/levels_command.h"
#include "common/numbers.h"
#include "game/daily_puzzle.h"
#include "game/levels/solver.h"
#include "platform/common/replace_file.h"

namespace aquaturn::tools {
namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "usage: aquaturn daily --date YYYY-MM-DD [--out FILE]\n"
    "       aquaturn daily --check --from YYYY-MM-DD [--days N] [--jobs N]\n"
    "  --date D     write the daily puzzle of date D as a layout file (standard output\n"
    "               without --out)\n"
    "  --out FILE   where to write it\n"
    "  --check      make the puzzles of N dates from --from (default 365), prove each with\n"
    "               the solver and win each in the real simulation; exit 1 if any fails\n"
    "  --jobs N     puzzles made and played at once; 0 = one per core (default 0)\n";

// Makes the puzzles on `jobs` threads (the generator and solver keep no shared state) and
// checks that the solver agrees with what each recorded.
int Check(const DailyDate& from, int days, int jobs) {
  std::vector<DailyPuzzle> puzzles(static_cast<std::size_t>(days));
  std::atomic<int> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < jobs; ++t) {
    threads.emplace_back([&] {
      for (int i = next++; i < days; i = next++) {
        puzzles[static_cast<std::size_t>(i)] =
            MakeDailyPuzzle(DateFromDays(DaysFromDate(from) + i));
      }
    });
  }
  for (std::thread& t : threads) t.join();

  std::error_code ec;
  const fs::path scratch =
      fs::temp_directory_path() / ("aquaturn_daily_" + std::to_string(::getpid()));
  std::vector<LevelInput> inputs;
  int failed = 0;
  for (int i = 0; i < days; ++i) {
    const std::string date = FormatDailyDate(DateFromDays(DaysFromDate(from) + i));
    const DailyPuzzle& p = puzzles[static_cast<std::size_t>(i)];
    if (!p.layout) {
      std::fprintf(stderr, "daily %s: %s\n", date.c_str(), p.error.c_str());
      ++failed;
      continue;
    }
    SolveResult solved = SolveLayout(*p.layout);
    if (!solved.solvable() || solved.start_solved || solved.taps_needed != p.par) {
      std::fprintf(stderr, "daily %s: the solver does not prove it (par %d, solver %d)\n",
                   date.c_str(), p.par, solved.taps_needed);
      ++failed;
      continue;
    }
    if (std::string e = AddLayoutInput(*p.layout, date, "daily" + date, scratch.string(), &inputs);
        !e.empty()) {
      std::fprintf(stderr, "daily %s: %s\n", date.c_str(), e.c_str());
      ++failed;
    }
  }
  LevelsCheckSettings settings;
  settings.jobs = jobs;
  settings.skip_start_run = true;  // the solver proved every start unsolved above
  int status = CheckLevelInputs(inputs, settings);
  fs::remove_all(scratch, ec);
  if (failed) std::fprintf(stderr, "%d dates have no proven puzzle\n", failed);
  return failed || status ? 1 : 0;
}

}  // namespace

int DailyCommand(int argc, char** argv) {
  std::string date_text, out_file, from_text;
  bool check = false;
  int days = 365, jobs = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--check") {
      check = true;
      continue;
    }
    if (i + 1 >= argc) {
      std::cerr << "aquaturn daily: " << arg << ": unknown option or missing value\n" << kUsage;
      return 2;
    }
    std::string v = argv[++i];
    if (arg == "--date") {
      date_text = v;
    } else if (arg == "--out") {
      out_file = v;
    } else if (arg == "--from") {
      from_text = v;
    } else if (arg == "--days") {
      if (!ParseWhole(v, 1, 100000, &days)) {
        std::cerr << "aquaturn daily: --days " << v << ": not 1 .. 100000\n";
        return 2;
      }
    } else if (arg == "--jobs") {
      if (!ParseWhole(v, 0, 256, &jobs)) {
        std::cerr << "aquaturn daily: --jobs " << v << ": not 0 .. 256\n";
        return 2;
      }
    } else {
      std::cerr << "aquaturn daily: " << arg << ": unknown option\n" << kUsage;
      return 2;
    }
  }
  if (jobs == 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::string error;
  DailyDate date;
  if (check) {
    if (!ParseDailyDate(from_text, &error, &date)) {
      std::cerr << "aquaturn daily: --from: " << error << "\n";
      return 2;
    }
    return Check(date, days, jobs);
  }
  if (!ParseDailyDate(date_text, &error, &date)) {
    std::cerr << "aquaturn daily: --date: " << error << "\n";
    return 2;
  }
  DailyPuzzle puzzle = MakeDailyPuzzle(date);
  if (!puzzle.layout) {
    std::cerr << "aquaturn daily: " << puzzle.error << "\n";
    return 1;
  }
  const std::string text = WriteLevelLayout(*puzzle.layout);
  if (out_file.empty()) {
    std::cout << text;
    return 0;
  }
  if (std::string why; !platform::ReplaceFile(out_file, text, &why, false)) {
    std::cerr << "aquaturn daily: " << out_file << ": cannot replace (" << why << ")\n";
    return 1;
  }
  return 0;
}

}  // namespace aquaturn::tools
