// The desktop game's command line.
#include <cstdlib>
#include <string>

#include "game/daily_puzzle.h"
#include "platform/desktop/desktop_game.h"

namespace aquaturn::desktop {

// The header's extern declaration gives this const pointer external linkage; without that include
// it would be private to this file.
const char* const kDesktopUsage =
    "usage: aquaturn_desktop [options]\n"
    "Plays Aquaturn in a window: click (or touch) a piece to turn it.\n"
    "  --data DIR        game data (tuning.json, build.json); default the source tree's data/\n"
    "  --levels DIR      layout files; default DATA/levels\n"
    "  --masks DIR       collision masks; default the build's masks/\n"
    "  --sounds DIR      sound effects (<clip>.wav); default the build's sounds/\n"
    "  --settings FILE   settings file; default settings.json in the user's data folder\n"
    "  --level N         start at level N (stored under \"Level\" before the game starts)\n"
    "  --seed N          random seed (default: from the clock)\n"
    "  --size WxH        window size in points (default: a 9:16 window fitted to the display)\n"
    "  --debug           start with the debug overlay on (F1 switches it)\n"
    "  --frames N        quit after N frames (for tests)\n"
    "  --dump FILE       write the game's state as JSON at the first frame, every 10 frames\n"
    "                    and at quit\n"
    "  --record FILE     write a record of the play at quit, for `aquaturn run --replay FILE`\n"
    "  --threads N       threads for the water step, the game's own included; 0 or 1: the\n"
    "                    game's thread alone (default: 1)\n"
    "  --daily DATE      play the daily puzzle of DATE (YYYY-MM-DD), apart from the progress\n"
    "  --layout FILE     play the layout in FILE, apart from the progress\n"
    "  --editor          open the level editor at the start (the map's Editor entry)\n"
    "  --editor-file FILE  where the editor exports and imports its layout; default\n"
    "                    my_levels/level.json beside the settings file (never the game's\n"
    "                    own levels)\n"
    "Keys: F1 debug overlay; with the overlay on, P pauses the game and S runs one fixed step;\n"
    "F2 developer panel; Escape quits.\n";

// Stops at the first bad argument and returns its message; options read before it are already
// stored in `o`. A repeated option overwrites the earlier one. File and folder names are stored
// unchecked, while dates and numbers are checked here.
std::string ParseDesktopOptions(int argc, char** argv, DesktopOptions* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return "help";
    // Options without a value are handled before the next argument is looked at, so they may also
    // stand last on the line.
    if (arg == "--debug") {
      o->debug = true;
      continue;
    }
    if (arg == "--editor") {
      o->editor = true;
      continue;
    }
    // The last argument has no value to follow it, and at this point a known option and an unknown
    // one look the same, hence the double wording.
    if (i + 1 >= argc) return arg + ": unknown option or missing value (see --help)";
    const std::string value = argv[++i];
    // The whole text must be a number within the bounds: "12x" stops at the x and is refused.
    // Empty text needs its own test, because strtoll would stop at the closing null as it does
    // after a good number. Too large a number is clamped by strtoll to the type's limit, which
    // lies outside every range used below. `out` is written only on success.
    auto number = [&](long long low, long long high, long long* out) {
      char* end = nullptr;
      const long long v = std::strtoll(value.c_str(), &end, 10);
      if (value.empty() || *end || v < low || v > high) return false;
      *out = v;
      return true;
    };
    long long n = 0;
    if (arg == "--data") {
      o->paths.data_dir = value;
    } else if (arg == "--levels") {
      o->paths.levels_dir = value;
    } else if (arg == "--masks") {
      o->paths.masks_dir = value;
    } else if (arg == "--sounds") {
      o->sounds_dir = value;
    } else if (arg == "--settings") {
      o->settings_file = value;
    } else if (arg == "--dump") {
      o->dump_file = value;
    } else if (arg == "--daily") {
      std::string error;
      // Checked here so that a bad date is reported as a command line error, before any data is
      // loaded.
      if (!ParseDailyDate(value, &error)) return "--daily " + value + ": " + error;
      o->daily = value;
    } else if (arg == "--layout") {
      o->layout_file = value;
    } else if (arg == "--editor-file") {
      o->editor_file = value;
    } else if (arg == "--record") {
      o->record_file = value;
    } else if (arg == "--level") {
      // The upper bound fits an int, so the cast below loses nothing.
      if (!number(1, 1000000000, &n)) return "--level " + value + ": not a level number (1 ..)";
      o->level = static_cast<int>(n);
    } else if (arg == "--seed") {
      // 0 is refused because in the options it means a seed from the clock.
      if (!number(1, (1LL << 62), &n)) return "--seed " + value + ": not a positive whole number";
      o->seed = static_cast<std::uint64_t>(n);
    } else if (arg == "--frames") {
      // Starts at 1, since 0 in the options means playing until closed.
      if (!number(1, (1LL << 40), &n)) return "--frames " + value + ": not a positive whole number";
      o->frames = n;
    } else if (arg == "--threads") {
      // 0 is accepted here and differs from the default of -1, which leaves the count to the
      // program.
      if (!number(0, 64, &n)) return "--threads " + value + ": not a thread count (0 .. 64)";
      o->threads = static_cast<int>(n);
    } else if (arg == "--size") {
      // The first x splits the value: "450x800" has it at index 3, giving 450 and 800. Without an
      // x both sides become 0, which the lower bound of 100 refuses.
      const std::size_t x = value.find('x');
      char* end = nullptr;
      const long w = x == std::string::npos ? 0 : std::strtol(value.substr(0, x).c_str(), &end, 10);
      const long h =
          x == std::string::npos ? 0 : std::strtol(value.substr(x + 1).c_str(), &end, 10);
      if (w < 100 || h < 100 || w > 8192 || h > 8192 || *end) {
        return "--size " + value + ": not a window size WxH in points (100 .. 8192 each)";
      }
      o->width = static_cast<int>(w);
      o->height = static_cast<int>(h);
    } else {
      // An unknown option in the middle of the line has already taken the next argument as its
      // value, but the message names the option alone.
      return arg + ": unknown option (see --help)";
    }
  }
  // Filled in after the loop, so --data and --levels may come in either order: "--data foo" alone
  // gives foo/levels, and an explicit --levels is kept.
  if (o->paths.levels_dir.empty()) o->paths.levels_dir = o->paths.data_dir + "/levels";
  return "";
}

}  // namespace aquaturn::desktop
