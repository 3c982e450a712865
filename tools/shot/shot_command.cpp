// `aquaturn shot`: runs the game like `aquaturn run` and writes pictures at chosen game times.
#include "shot/shot_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "common/options.h"
#include "common/png.h"
#include "engine/device.h"
#include "engine/time.h"
#include "game/board/rotating_pipes.h"
#include "platform/headless/egl_context.h"
#include "render/renderer.h"
#include "run/run_command.h"
#include "shot/shot_interface.h"

namespace aquaturn::tools {
namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "usage: aquaturn shot [run options] --at T1,T2,... --out DIR [options]\n"
    "  --at T1,T2,...   game times, seconds: a picture after the first frame that reaches each\n"
    "  --out DIR        folder for the pictures shot_<T>.png (created when missing)\n"
    "  --width W        screen width, points: picture pixels at --scale 1 (default 540)\n"
    "  --height H       screen height, points (default 960)\n"
    "  --scale S        device pixel ratio (0.5 .. 4, default 1): the screen is W x H and\n"
    "                   the picture W*S x H*S pixels, the interface drawn at that density\n"
    "  --font FILE      the interface font atlas (default: the build's font/font.atlas)\n"
    "  --insets T,B     a safe area that leaves T points at the top and B at the bottom\n"
    "  --press T:PATH   hold a finger from game time T on the interface control Canvas/PATH\n"
    "                   (UpperUI/SettingsButton, LowerUI/RetryButton, Settings/SoundOn, ...)\n"
    "  --click T:PATH   a tap at game time T on Canvas/PATH: down, then up 0.1 s later\n"
    "                   (LowerUI/AdButton, AdPlaceholder/Screen/CloseButton, ...)\n"
    "  --json           also print the run's JSON state lines on stdout\n"
    "  run options      as for `aquaturn run` (see aquaturn run --help); --time defaults to\n"
    "                   the last T, --interval to 0 (only the last state line)\n";

// Game time is a float clock; a frame that lands within this much of a requested time counts
// as reaching it (a frame is 16.7 ms).
constexpr double kTimeTolerance = 1e-4;  // seconds
constexpr int kLargestSide = 8192;       // pixels

struct Shot {
  double time = 0;
  std::string file;  // shot_<time>.png
};

struct ShotOptions {
  RunOptions run;
  std::vector<Shot> shots;
  std::string out;
  int width = 540;  // a portrait phone, the same 9:16 as the run's screen
  int height = 960;
  bool json = false;
  bool time_given = false;
  float scale = 1;
  std::string font = DefaultFontAtlas();
};

std::string ParseTimes(const std::string& text, std::vector<Shot>* shots) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    std::string item =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    double t = 0;
    if (!ParseGameTime(item, &t)) return "--at " + text + ": \"" + item + "\" is " + NotAGameTime();
    char name[64];
    std::snprintf(name, sizeof name, "shot_%.2f.png", t);
    shots->push_back({t, name});
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return "";
}

std::string ParseSide(const char* text, const char* option, int* out) {
  if (!ParseWhole(text, 1, kLargestSide, out)) {
    return std::string(option) + " " + text + ": not a picture size in pixels (1 .. " +
           std::to_string(kLargestSide) + ")";
  }
  return "";
}

std::string ParseShotOptions(int argc, char** argv, ShotOptions* o, ShotInterface* interface) {
  o->run.data_dir = DefaultDataDir();
  o->run.masks_dir = DefaultMasksDir();
  o->run.threads = DefaultStepThreads();
  o->run.interval = 0;
  int finger = 1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return "help";
    if (arg == "--json") {
      o->json = true;
      continue;
    }
    if (arg == "--at" || arg == "--out" || arg == "--width" || arg == "--height" ||
        arg == "--scale" || arg == "--font" || arg == "--press" || arg == "--click" ||
        arg == "--insets") {
      if (i + 1 >= argc) return arg + ": missing value (see --help)";
      const char* v = argv[++i];
      std::string error;
      if (arg == "--at") error = ParseTimes(v, &o->shots);
      if (arg == "--out") o->out = v;
      if (arg == "--width") error = ParseSide(v, "--width", &o->width);
      if (arg == "--height") error = ParseSide(v, "--height", &o->height);
      if (arg == "--scale") error = ParseScale(v, &o->scale);
      if (arg == "--font") o->font = v;
      if (arg == "--press") error = interface->AddPress(v);
      if (arg == "--click") error = interface->AddPress(v, true);
      if (arg == "--insets") error = interface->SetInsets(v);
      if (!error.empty()) return error;
      continue;
    }
    if (arg == "--time") o->time_given = true;
    std::string error = ParseRunOption(argc, argv, &i, &o->run, &finger);
    if (error == "unknown") return arg + ": unknown option (see --help)";
    if (!error.empty()) return error;
  }
  if (o->run.levels_dir.empty()) o->run.levels_dir = o->run.data_dir + "/levels";
  if (o->shots.empty()) return "--at: no game times given (see --help)";
  if (o->out.empty()) return "--out: no folder given (see --help)";
  if (std::lround(o->width * o->scale) > kLargestSide ||
      std::lround(o->height * o->scale) > kLargestSide) {
    return "--scale " + std::to_string(o->scale) + ": the picture would be larger than " +
           std::to_string(kLargestSide) + " pixels a side";
  }
  std::stable_sort(o->shots.begin(), o->shots.end(),
                   [](const Shot& a, const Shot& b) { return a.time < b.time; });
  // Times that round to the same name are one picture.
  o->shots.erase(std::unique(o->shots.begin(), o->shots.end(),
                             [](const Shot& a, const Shot& b) { return a.file == b.file; }),
                 o->shots.end());
  const double last = o->shots.back().time;
  if (!o->time_given) {
    o->run.time = std::max(last, 1e-6);  // at least one frame, even for a picture at 0
  } else if (last > o->run.time + kTimeTolerance) {
    return "--at " + std::to_string(last) + ": after the end of the run (--time " +
           std::to_string(o->run.time) + ")";
  }
  return "";
}

bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
  // The picture is opaque: store RGB so no viewer shows a stray transparent pixel.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                3);
  for (std::size_t p = 0, n = rgb.size() / 3; p < n; ++p) {
    rgb[3 * p] = rgba[4 * p];
    rgb[3 * p + 1] = rgba[4 * p + 1];
    rgb[3 * p + 2] = rgba[4 * p + 2];
  }
  return tools::WritePng(path, width, height, 3, rgb.data());
}

}  // namespace

int ShotCommand(int argc, char** argv) {
  ShotOptions options;
  ShotInterface interface;
  std::string error = ParseShotOptions(argc, argv, &options, &interface);
  if (const int status = OptionsOutcome("shot", error, kUsage); status >= 0) return status;
  std::error_code ec;
  fs::create_directories(options.out, ec);
  if (!fs::is_directory(options.out, ec)) {
    std::cerr << "aquaturn shot: " << options.out
              << ": cannot create the folder for the pictures\n";
    return 1;
  }

  const int picture_w = static_cast<int>(std::lround(options.width * options.scale));
  const int picture_h = static_cast<int>(std::lround(options.height * options.scale));
  auto gl = HeadlessGl::Create(picture_w, picture_h, &error);
  if (!gl) {
    std::cerr << "aquaturn shot: cannot draw off screen: " << error << "\n";
    return 1;
  }
  render::Renderer renderer;
  if (!renderer.Init(&error)) {
    std::cerr << "aquaturn shot: the renderer does not start: " << error << "\n";
    return 1;
  }
  if (!interface.Init(options.font, &error)) {
    std::cerr << "aquaturn shot: " << error << "\n";
    return 1;
  }

  std::size_t next = 0;
  bool first_frame = true;
  bool failed = false;
  auto after_frame = [&](HeadlessGame& game) {
    if (first_frame) {
      first_frame = false;
      // The run's screen is a 1080 x 1920 phone and the board fits its camera to that shape at
      // the start; a picture of another shape gets the fit that screen would have had.
      const engine::DeviceInfo& screen = engine::Device::info();
      const bool same_shape = static_cast<long long>(options.width) * screen.screen_height ==
                              static_cast<long long>(options.height) * screen.screen_width;
      // The screen is the picture in points; the interface is laid out for it at once.
      engine::Device::SetScreenSize(options.width, options.height);
      if (!same_shape && RotatingPipes::_rotating_pipes)
        RotatingPipes::_rotating_pipes->InitCamera();
      interface.LayOut(game.engine().scene());
    }
    const double now = engine::Time::time();
    if (!failed && !interface.Press(game.engine().scene(), now, &error)) {
      std::cerr << "aquaturn shot: " << error << "\n";
      failed = true;
    }
    for (; next < options.shots.size() && now >= options.shots[next].time - kTimeTolerance;
         ++next) {
      if (failed) continue;
      gl->BindTarget();
      renderer.Draw(game.engine().scene(), picture_w, picture_h);
      interface.Draw(game.engine().scene(), picture_w, picture_h, options.scale);
      std::string path = (fs::path(options.out) / options.shots[next].file).string();
      if (!WritePng(path, picture_w, picture_h, gl->ReadPixels())) {
        std::cerr << "aquaturn shot: " << path << ": cannot write the picture\n";
        failed = true;
      }
    }
    return true;
  };

  std::ostream no_lines(nullptr);  // the state lines go nowhere unless asked for
  options.run.graphics = &renderer;
  int status = Run(options.run, options.json ? std::cout : no_lines, std::cerr, after_frame);
  if (status != 0) return status;
  if (failed) return 1;
  if (next < options.shots.size()) {
    std::cerr << "aquaturn shot: the run ended at " << engine::Time::time() << " s, before "
              << options.shots[next].time << " s\n";
    return 1;
  }
  return 0;
}

}  // namespace aquaturn::tools
