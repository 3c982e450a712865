// `aquaturn levels`: proves every layout with the solver and plays it in the real simulation.
#include "check/levels_command.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "check/channel_geometry.h"
#include "check/level_inputs.h"
#include "common/numbers.h"
#include "common/options.h"
#include "common/png.h"
#include "engine/graphics.h"
#include "engine/json_text.h"
#include "engine/time.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "game/levels/solver.h"
#include "platform/common/replace_file.h"
#include "platform/headless/egl_context.h"
#include "render/renderer.h"
#include "run/run_command.h"

namespace aquaturn::tools {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const char* const kUsage =
    "usage: aquaturn levels [options] [INPUT ...]\n"
    "  INPUT           a folder of layouts, one layout file, or a level link's fragment\n"
    "                  (\"#level=1....\"); default: the --levels folder\n"
    "  --data DIR      game data (default: the source tree's data/)\n"
    "  --levels DIR    layouts to check (default: DATA/levels)\n"
    "  --masks DIR     collision masks (default: the build's masks/)\n"
    "  --only N,M,..   check only these layout numbers\n"
    "  --time S        game time a solved layout must be won in, seconds (default 40)\n"
    "  --jobs N        layouts checked at once; 0 = one per core (default 1)\n"
    "  --sheet DIR     also write a contact sheet of every layout's start and won state:\n"
    "                  DIR/contact_sheet.png and DIR/index.html\n";

// Particles whose centre stands this far outside their channel count as outside the pipes.
constexpr float kOutsideTolerance = 0.05f;  // world units

struct Options {
  std::string data_dir, levels_dir, masks_dir, sheet_dir;
  std::vector<std::string> inputs;
  std::vector<int> only;
  double bound = 40;
  int jobs = 1;
  bool skip_start_run = false;
};

std::string Decade(int n) {
  return std::to_string((n - 1) / 10 * 10 + 1) + "-" + std::to_string((n - 1) / 10 * 10 + 10);
}

bool WritePicture(HeadlessGl* gl, render::Renderer* renderer, HeadlessGame& game,
                  const std::string& path) {
  if (!gl) return false;
  gl->BindTarget();
  renderer->Draw(game.engine().scene(), gl->width(), gl->height());
  std::vector<std::uint8_t> rgba = gl->ReadPixels();
  return WritePng(path, gl->width(), gl->height(), 4, rgba.data());
}

// Everything about one layout. Each game lives in its own context, so layouts are checked on
// several threads at once, one game per thread.
json CheckLayout(const LevelInput& input, const Options& o) {
  const int number = input.number;
  json report{{"layout", input.label}};
  std::vector<std::string> failures;
  const std::string file = (fs::path(input.levels_dir) / LayoutFileName(number)).string();
  LayoutReadResult read = ReadLevelLayout(file);
  if (!read.layout) {
    report["failures"] = json::array({read.error});
    return report;
  }
  const LevelLayout& layout = *read.layout;
  auto [columns, rows] = LayoutGridSize(layout);
  int sources = 0, destinations = 0;
  for (const LayoutPiece& p : layout.pieces) {
    sources += p.type == kWaterSource;
    destinations += p.type == kDestination;
  }
  report["grid"] = std::to_string(columns) + "x" + std::to_string(rows);
  report["pieces"] = layout.pieces.size();
  report["sources"] = sources;
  report["destinations"] = destinations;

  // The solver's proof.
  SolveResult solved = SolveLayout(layout);
  if (solved.status == SolveStatus::kBadLayout) failures.push_back(solved.error);
  if (solved.status == SolveStatus::kTooLarge) failures.push_back("solver: " + solved.error);
  if (solved.status == SolveStatus::kUnsolvable)
    failures.push_back("no rotations reach every destination");
  if (solved.start_solved) failures.push_back("the start rotations already solve it");
  report["taps"] = solved.taps_needed;
  report["solutions"] = solved.solutions;
  report["wet_pieces"] = solved.wet_pieces;
  report["solvable"] = solved.solvable();
  if (!layout.solution && input.solution_from_solver) {
    report["solution"] = "from the solver";
  } else if (!layout.solution) {
    failures.push_back("no solution recorded");
  } else {
    TapsResult after = DirectionsAfterTaps(layout, layout.solution->taps);
    if (!after.directions) {
      failures.push_back("recorded solution: " + after.error);
    } else if (!FlowLayout(layout, *after.directions).all_destinations_wet) {
      failures.push_back("the recorded solution does not reach every destination");
    }
    if (solved.solvable() && layout.solution->taps_needed != solved.taps_needed) {
      failures.push_back("recorded taps " + std::to_string(layout.solution->taps_needed) +
                         ", fewest are " + std::to_string(solved.taps_needed));
    }
  }

  // The simulation: played with the recorded solution, then left at its start.
  std::unique_ptr<HeadlessGl> gl;
  render::Renderer renderer;
  if (!o.sheet_dir.empty()) {
    std::string error;
    gl = HeadlessGl::Create(270, 480, &error);
    if (!gl || !renderer.Init(&error)) {
      failures.push_back("contact sheet: " + error);
      gl.reset();
    }
  }
  auto sheet_path = [&](const char* what) {
    return (fs::path(o.sheet_dir) / (input.stem + "_" + what + ".png")).string();
  };

  RunOptions run;
  if (gl) run.graphics = &renderer;  // the pictures' renderer
  run.data_dir = o.data_dir;
  run.levels_dir = input.levels_dir;
  run.masks_dir = o.masks_dir;
  run.level = number;
  run.interval = 0;
  run.solve = true;
  run.time = o.bound + 10;  // room for the win routine to load the next layout
  double won_at = -1;
  int balls_at_win = 0, outside_at_win = 0, outside_most = 0;
  bool next_loaded = false, first = true;
  std::ostringstream no_lines, errors;
  int status = Run(run, no_lines, errors, [&](HeadlessGame& game) {
    RotatingPipes* board = RotatingPipes::_rotating_pipes;
    if (first) {
      first = false;
      if (gl) WritePicture(gl.get(), &renderer, game, sheet_path("start"));
    }
    if (Gameplay::_level_number != number) {
      // The game moved on; its next layout must then be on the board, unless the folder being
      // checked does not have it.
      bool next_exists = fs::exists(fs::path(input.levels_dir) /
                                    LayoutFileName(Gameplay::GetRealLevel(number + 1)));
      next_loaded = Gameplay::_level_number == number + 1 &&
                    (!next_exists || (Gameplay::_gameplay && Gameplay::_gameplay->_level_playing));
      return false;
    }
    if (engine::Time::frameCount() % 15 == 0) {
      outside_most = std::max(outside_most, ParticlesOutsideChannels(*board, kOutsideTolerance));
    }
    if (won_at < 0 && board->_completion._win_status == WinStatus::Win) {
      won_at = engine::Time::time();
      balls_at_win = board->_water._number_of_enabled_balls;
      outside_at_win = ParticlesOutsideChannels(*board, kOutsideTolerance);
      if (gl) WritePicture(gl.get(), &renderer, game, sheet_path("won"));
    }
    return won_at >= 0 || engine::Time::time() < o.bound;
  });
  if (status != 0) failures.push_back("run: " + errors.str());
  report["win_time"] = won_at < 0 ? json(nullptr) : json(std::round(won_at * 100) / 100);
  report["balls_at_win"] = balls_at_win;
  report["outside_at_win"] = outside_at_win;
  report["outside_most"] = outside_most;
  report["next_loaded"] = next_loaded;
  if (won_at < 0)
    failures.push_back("not won within " + std::to_string(static_cast<int>(o.bound)) + " s");
  if (won_at >= 0 && !next_loaded) failures.push_back("the next layout did not load after the win");
  if (outside_at_win > 0)
    failures.push_back(std::to_string(outside_at_win) + " particles outside the pipes at the win");

  if (o.skip_start_run) {
    report["failures"] = failures;
    return report;
  }
  run.solve = false;
  run.time = o.bound;
  double unsolved_win = -1;
  std::ostringstream more_errors;
  status = Run(run, no_lines, more_errors, [&](HeadlessGame&) {
    RotatingPipes* board = RotatingPipes::_rotating_pipes;
    if (Gameplay::_level_number == number && board->_completion._win_status == WinStatus::Win) {
      unsolved_win = engine::Time::time();
      return false;
    }
    return Gameplay::_level_number == number;
  });
  if (status != 0) failures.push_back("run: " + more_errors.str());
  if (unsolved_win >= 0)
    failures.push_back("won at its start rotations after " + std::to_string(unsolved_win) + " s");

  report["failures"] = failures;
  return report;
}

std::string ParseOptions(int argc, char** argv, Options* o) {
  o->data_dir = DefaultDataDir();
  o->masks_dir = DefaultMasksDir();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return "help";
    if (arg.empty() || arg[0] != '-' || arg.rfind("#", 0) == 0) {
      o->inputs.push_back(arg);
      continue;
    }
    if (i + 1 >= argc) return arg + ": unknown option or missing value (see --help)";
    std::string v = argv[++i];
    if (arg == "--data") {
      o->data_dir = v;
    } else if (arg == "--levels") {
      o->levels_dir = v;
    } else if (arg == "--masks") {
      o->masks_dir = v;
    } else if (arg == "--sheet") {
      o->sheet_dir = v;
    } else if (arg == "--only") {
      std::stringstream list(v);
      for (std::string item; std::getline(list, item, ',');) {
        int n = 0;
        if (!ParseWhole(item, 1, 100, &n)) return "--only " + v + ": not layout numbers 1 .. 100";
        o->only.push_back(static_cast<int>(n));
      }
    } else if (arg == "--time") {
      if (!ParseDecimal(v, 0, 3600, &o->bound) || !(o->bound > 0))
        return "--time " + v + ": not a game time in seconds";
    } else if (arg == "--jobs") {
      if (!ParseWhole(v, 0, 256, &o->jobs)) return "--jobs " + v + ": not a number of jobs";
    } else {
      return arg + ": unknown option (see --help)";
    }
  }
  if (o->levels_dir.empty()) o->levels_dir = o->data_dir + "/levels";
  if (o->jobs == 0) o->jobs = std::max(1u, std::thread::hardware_concurrency());
  return "";
}

void Progress(int done, int total, const json& last) {
  const int width = 30;
  int filled = total ? done * width / total : width;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(width, '.');
  bool ok = last["failures"].empty();
  std::fprintf(stderr, "\r[%s] %3d/%d  layout %-10s %s   ", bar.c_str(), done, total,
               last["layout"].get<std::string>().c_str(), ok ? "ok" : "FAILED");
  std::fflush(stderr);
}

std::string Cell(const json& v) {
  if (v.is_null()) return "-";
  if (v.is_string()) return v.get<std::string>();
  std::ostringstream out;
  out << v;
  return out.str();
}

void PrintTable(const std::vector<json>& reports) {
  std::printf("%-10s %-5s %6s %4s %4s %8s %5s %9s %8s %6s %7s  %s\n", "layout", "grid", "pieces",
              "src", "dst", "solvable", "taps", "solutions", "win (s)", "balls", "outside",
              "result");
  for (const json& r : reports) {
    std::string result = r["failures"].empty() ? "ok" : r["failures"][0].get<std::string>();
    const json solvable = r.value("solvable", json(nullptr));
    std::printf("%-10s %-5s %6s %4s %4s %8s %5s %9s %8s %6s %7s  %s\n",
                r["layout"].get<std::string>().c_str(),
                Cell(r.value("grid", json(nullptr))).c_str(),
                Cell(r.value("pieces", json(nullptr))).c_str(),
                Cell(r.value("sources", json(nullptr))).c_str(),
                Cell(r.value("destinations", json(nullptr))).c_str(),
                solvable.is_boolean() ? (solvable.get<bool>() ? "yes" : "no") : "-",
                Cell(r.value("taps", json(nullptr))).c_str(),
                Cell(r.value("solutions", json(nullptr))).c_str(),
                Cell(r.value("win_time", json(nullptr))).c_str(),
                Cell(r.value("balls_at_win", json(nullptr))).c_str(),
                Cell(r.value("outside_most", json(nullptr))).c_str(), result.c_str());
  }
  // Per decade: taps needed, and the slowest win.
  std::map<std::string, std::vector<const json*>> decades;
  for (const json& r : reports) {
    if (r.contains("number")) decades[Decade(r["number"].get<int>())].push_back(&r);
  }
  if (decades.empty()) return;
  std::printf("\n%-8s %10s %10s %14s\n", "layouts", "taps", "solutions", "slowest win");
  for (const auto& [name, list] : decades) {
    int lo = 1 << 30, hi = 0, sum = 0, unique = 0;
    double slowest = 0;
    for (const json* r : list) {
      int taps = r->value("taps", 0);
      lo = std::min(lo, taps);
      hi = std::max(hi, taps);
      sum += taps;
      unique += r->value("solutions", 0) == 1;
      if (r->contains("win_time") && !(*r)["win_time"].is_null())
        slowest = std::max(slowest, (*r)["win_time"].get<double>());
    }
    char taps[32], unique_text[32];
    std::snprintf(taps, sizeof taps, "%d-%d (%.1f)", lo, hi,
                  static_cast<double>(sum) / list.size());
    std::snprintf(unique_text, sizeof unique_text, "%d unique", unique);
    std::printf("%-8s %10s %10s %12.2f s\n", name.c_str(), taps, unique_text, slowest);
  }
}

// One picture of every layout's start and won state, ten layouts a row, half size.
bool WriteSheetPicture(const std::string& dir, const std::vector<json>& reports) {
  const int tw = 135, th = 240, per_row = 10, gap = 6;
  const int rows = (static_cast<int>(reports.size()) + per_row - 1) / per_row;
  const int width = per_row * (2 * tw + gap) + gap, height = rows * (th + gap) + gap;
  std::vector<std::uint8_t> sheet(static_cast<std::size_t>(width) * height * 4, 0);
  for (std::size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
  for (std::size_t k = 0; k < reports.size(); ++k) {
    std::string stem = reports[k]["stem"].get<std::string>();
    for (int half = 0; half < 2; ++half) {
      std::string path = (fs::path(dir) / (stem + (half ? "_won.png" : "_start.png"))).string();
      Image image = ReadPng(path);
      if (image.rgba.empty()) continue;  // a layout that was never won has no won picture
      const int w = image.width, h = image.height;
      const std::uint8_t* pixels = image.rgba.data();
      const int x0 = gap + static_cast<int>(k % per_row) * (2 * tw + gap) + half * tw;
      const int y0 = gap + static_cast<int>(k / per_row) * (th + gap);
      for (int y = 0; y < th && 2 * y + 1 < h; ++y) {
        for (int x = 0; x < tw && 2 * x + 1 < w; ++x) {
          for (int c = 0; c < 4; ++c) {  // average of the 2 x 2 source pixels
            int sum = 0;
            for (int dy = 0; dy < 2; ++dy) {
              for (int dx = 0; dx < 2; ++dx) sum += pixels[((2 * y + dy) * w + 2 * x + dx) * 4 + c];
            }
            sheet[(static_cast<std::size_t>(y0 + y) * width + x0 + x) * 4 + c] =
                static_cast<std::uint8_t>(sum / 4);
          }
        }
      }
    }
  }
  std::string out = (fs::path(dir) / "contact_sheet.png").string();
  return WritePng(out, width, height, 4, sheet.data());
}

void WriteSheet(const std::string& dir, const std::vector<json>& reports) {
  if (!WriteSheetPicture(dir, reports))
    std::fprintf(stderr, "aquaturn levels: cannot write %s/contact_sheet.png\n", dir.c_str());
  std::ostringstream html;
  html << "<!doctype html><meta charset=utf-8><title>Aquaturn layouts</title>\n"
          "<style>body{background:#15181d;color:#ddd;font:13px sans-serif}"
          "div{display:inline-block;margin:6px;text-align:center}img{width:135px;margin:1px}</"
          "style>\n";
  for (const json& r : reports) {
    std::string stem = r["stem"].get<std::string>();
    html << "<div><img src=\"" << stem << "_start.png\"><img src=\"" << stem << "_won.png\"><br>"
         << stem << " &middot; " << Cell(r.value("grid", json(nullptr))) << " &middot; "
         << Cell(r.value("taps", json(nullptr))) << " taps &middot; won "
         << Cell(r.value("win_time", json(nullptr))) << " s"
         << (r["failures"].empty() ? "" : " &middot; <b>FAILED</b>") << "</div>\n";
  }
  const std::string page = (fs::path(dir) / "index.html").string();
  if (std::string why; !platform::ReplaceFile(page, html.str(), &why, false))
    std::fprintf(stderr, "aquaturn levels: cannot write %s: %s\n", page.c_str(), why.c_str());
}

// Checks every input, at most `jobs` at once, one thread each; prints the table and returns the
// exit status.
int CheckLevelInputs(const std::vector<LevelInput>& inputs, const Options& o) {
  std::error_code ec;
  if (!o.sheet_dir.empty() && !fs::create_directories(o.sheet_dir, ec) && ec) {
    std::cerr << "aquaturn levels: " << o.sheet_dir << ": " << ec.message() << "\n";
    return 2;
  }
  // Each thread takes the next input until none is left.
  std::vector<json> reports(inputs.size());
  std::atomic<std::size_t> next{0};
  std::mutex progress_mutex;
  int finished = 0;
  auto work = [&] {
    for (std::size_t index; (index = next.fetch_add(1)) < inputs.size();) {
      json report;
      try {
        report = CheckLayout(inputs[index], o);
      } catch (const std::exception& e) {
        report = {{"layout", inputs[index].label},
                  {"failures", {std::string("the check failed: ") + e.what()}}};
      }
      std::lock_guard<std::mutex> lock(progress_mutex);
      reports[index] = std::move(report);
      Progress(++finished, static_cast<int>(inputs.size()), reports[index]);
    }
  };
  std::cout.flush();
  const int threads = std::max(1, std::min(o.jobs, static_cast<int>(inputs.size())));
  std::vector<std::thread> workers;
  for (int t = 1; t < threads; ++t) workers.emplace_back(work);
  work();
  for (std::thread& t : workers) t.join();
  std::fprintf(stderr, "\n");

  std::vector<json> ordered;
  int failed = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    json r = reports[i];
    r["stem"] = inputs[i].stem;
    if (inputs[i].numbered) r["number"] = inputs[i].number;
    failed += !r["failures"].empty();
    ordered.push_back(r);
  }
  PrintTable(ordered);
  if (!o.sheet_dir.empty()) WriteSheet(o.sheet_dir, ordered);
  for (const json& r : ordered) {
    for (const auto& f : r["failures"]) {
      std::fprintf(stderr, "layout %s: %s\n", r["layout"].get<std::string>().c_str(),
                   f.get<std::string>().c_str());
    }
  }
  std::printf("\n%d passed, %d failed\n", static_cast<int>(ordered.size()) - failed, failed);
  return failed ? 1 : 0;
}

}  // namespace

int LevelsCommand(int argc, char** argv) {
  Options o;
  std::string error = ParseOptions(argc, argv, &o);
  if (const int status = OptionsOutcome("levels", error, kUsage); status >= 0) return status;
  std::error_code ec;
  fs::path scratch = fs::temp_directory_path() / ("aquaturn_levels_" + std::to_string(::getpid()));
  fs::create_directories(scratch, ec);
  if (o.inputs.empty()) o.inputs.push_back(o.levels_dir);
  LevelInputsResult resolved = ResolveLevelInputs(o.inputs, o.only, (scratch / "inputs").string());
  if (!resolved.error.empty()) {
    std::cerr << "aquaturn levels: " << resolved.error << "\n";
    fs::remove_all(scratch, ec);
    return 2;
  }
  // A folder of numbered layouts must load as the game's levels do.
  std::vector<std::string> folders;
  for (const LevelInput& input : resolved.inputs) {
    if (!input.numbered ||
        std::find(folders.begin(), folders.end(), input.levels_dir) != folders.end()) {
      continue;
    }
    folders.push_back(input.levels_dir);
    GameDataResult data = LoadGameData({o.data_dir, input.levels_dir, o.masks_dir});
    if (!data.data) {
      std::cerr << "aquaturn levels: " << data.error << "\n";
      fs::remove_all(scratch, ec);
      return 2;
    }
  }
  int status = CheckLevelInputs(resolved.inputs, o);
  fs::remove_all(scratch, ec);
  return status;
}

int CheckLevelInputs(const std::vector<LevelInput>& inputs, const LevelsCheckSettings& settings) {
  Options o;
  o.data_dir = settings.data_dir.empty() ? DefaultDataDir() : settings.data_dir;
  o.masks_dir = settings.masks_dir.empty() ? DefaultMasksDir() : settings.masks_dir;
  o.bound = settings.bound;
  o.jobs = settings.jobs > 0 ? settings.jobs : std::max(1u, std::thread::hardware_concurrency());
  o.skip_start_run = settings.skip_start_run;
  return CheckLevelInputs(inputs, o);
}

}  // namespace aquaturn::tools
