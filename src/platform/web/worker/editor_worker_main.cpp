// The level editor's worker: the solver's verdict and the water's proof of a drawn level, off
// the page's thread, with progress posted as they go.
//
// The proof plays the level in a game of its own: this worker is a WebAssembly instance apart
// from the page's, so its game, with every process-wide value of the engine, shares nothing with
// the game on the screen. It runs the same headless game and run command as `aquaturn levels`:
// the solver's fewest taps tapped in through the camera and the touch path, the real water, won
// within the same bound of game time.
#include <emscripten.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/time.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "game/levels/solver.h"
#include "run/run_command.h"

namespace {

using nlohmann::json;

// Game time a drawn level must be won in, as the level check asks of the game's own layouts.
constexpr double kBoundSeconds = 40;

// clang-format off
EM_JS(void, PostProgress, (const char* job, double done, double total), {
  postMessage({progress: UTF8ToString(job), done: done, total: total});
});
// clang-format on

std::string g_reply;

const char* Reply(const json& j) {
  g_reply = j.dump();
  return g_reply.c_str();
}

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

}  // namespace

// The verdict: {"status": "solved"|"unsolvable"|"too_large"|"bad", "solutions", "capped",
// "taps", "start_solved", "steps", "ms", "error"}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* aquaturn_worker_solve(const char* layout_json) {
  const auto start = std::chrono::steady_clock::now();
  aquaturn::LayoutReadResult read = aquaturn::ParseLevelLayout(layout_json, "level");
  if (!read.layout) return Reply({{"status", "bad"}, {"error", read.error}});
  aquaturn::SolveOptions options;
  options.max_steps = 50'000'000;
  options.stop_after_solutions = 99;
  options.progress = [](std::int64_t steps) {
    PostProgress("solve", static_cast<double>(steps), 50'000'000.0);
  };
  aquaturn::SolveResult s = aquaturn::SolveLayout(*read.layout, options);
  const char* status = s.status == aquaturn::SolveStatus::kSolved       ? "solved"
                       : s.status == aquaturn::SolveStatus::kUnsolvable ? "unsolvable"
                       : s.status == aquaturn::SolveStatus::kTooLarge   ? "too_large"
                                                                        : "bad";
  return Reply({{"status", status},
                {"solutions", s.solutions},
                {"capped", s.solutions_capped},
                {"taps", s.taps_needed},
                {"start_solved", s.start_solved},
                {"steps", s.steps},
                {"ms", Ms(start)},
                {"error", s.error}});
}

// The proof: {"won": bool, "win_time": seconds or null, "ms", "error"}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* aquaturn_worker_prove(const char* layout_json) {
  namespace fs = std::filesystem;
  using aquaturn::Gameplay;
  using aquaturn::RotatingPipes;
  const auto start = std::chrono::steady_clock::now();
  aquaturn::LayoutReadResult read = aquaturn::ParseLevelLayout(layout_json, "level");
  if (!read.layout) return Reply({{"won", false}, {"error", read.error}});
  aquaturn::LevelLayout layout = *read.layout;
  aquaturn::SolveResult s = aquaturn::SolveLayout(layout);
  if (!s.solvable()) return Reply({{"won", false}, {"error", "the solver finds no solution"}});
  layout.solution = aquaturn::ToLayoutSolution(layout, s);
  std::error_code ec;
  fs::create_directories("/proof/levels", ec);
  {
    std::ofstream out("/proof/levels/level001.json", std::ios::trunc);
    out << aquaturn::WriteLevelLayout(layout);
  }
  aquaturn::tools::RunOptions run;
  run.data_dir = "/data";
  run.levels_dir = "/proof/levels";
  run.masks_dir = "/data/masks";
  run.level = 1;
  run.interval = 0;
  run.solve = true;
  run.time = kBoundSeconds + 1;
  double won_at = -1;
  std::ostringstream lines, errors;
  const int status = aquaturn::tools::Run(run, lines, errors, [&](aquaturn::HeadlessGame&) {
    RotatingPipes* board = RotatingPipes::_rotating_pipes;
    const double t = engine::Time::time();
    if (engine::Time::frameCount() % 30 == 0) PostProgress("prove", t, kBoundSeconds);
    if (board && Gameplay::_level_number == 1 &&
        board->_completion._win_status == aquaturn::WinStatus::Win) {
      won_at = t;
      return false;
    }
    return t < kBoundSeconds;
  });
  json reply{{"won", won_at >= 0},
             {"win_time", won_at >= 0 ? json(std::round(won_at * 100) / 100) : json(nullptr)},
             {"ms", Ms(start)}};
  if (status != 0) reply["error"] = errors.str();
  if (won_at < 0 && status == 0) {
    reply["error"] = "the water did not win it within " + std::to_string(int(kBoundSeconds)) + " s";
  }
  return Reply(reply);
}

int main() { return 0; }
