// `aquaturn run`.
#include "run/run_command.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "common/numbers.h"
#include "common/options.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/input_record.h"
#include "engine/json_text.h"
#include "engine/time.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "platform/common/thread_pool.h"
#include "run/run_record.h"
#include "run/state_line.h"

namespace aquaturn::tools {
namespace {

const char* const kUsage =
    "usage: aquaturn run [options]\n"
    "  --data DIR          game data (tuning.json, build.json); default: the source tree's data/\n"
    "  --levels DIR        level layouts; default: DATA/levels\n"
    "  --masks DIR         collision masks; default: the build's masks/\n"
    "  --settings FILE     settings store to start from and write back (default: in memory)\n"
    "  --level N           starting level number (stored under \"Level\" before the start)\n"
    "  --seed N            random seed (default 1)\n"
    "  --time S            game time to run, seconds (default 10)\n"
    "  --interval N        fixed steps between state lines; 0 = only the last (default 50)\n"
    "  --particles         include every particle in play in each line\n"
    "  --solve             tap each layout's recorded solution, from 0.5 s after it loads\n"
    "  --tap T:X,Y         tap at game time T at world point X,Y on the board\n"
    "  --down T:F:X,Y      put finger F down at time T at X,Y\n"
    "  --up T:F            lift finger F at time T\n"
    "  --call T:NAME[:ARG] call a control at time T: OpenSettings:true|false,\n"
    "                      SetSoundFX:true|false, SetVibration:true|false, ClickedRetry,\n"
    "                      OpenPrivacyPolicy, OpenTOS, HandleTutorial:N\n"
    "  --record FILE       write the play (level, seed, settings, each step's input) to FILE\n"
    "  --replay FILE       play a recorded play back, bit for bit, for as long as it ran\n"
    "  --threads N         threads for the water step, this one included; 0 or 1: this one\n"
    "                      alone (default: 1)\n";

// Prints a state line after every `interval`-th fixed step of the board.
class StateLineRecorder final : public engine::ComponentBase<StateLineRecorder> {
 public:
  StateLineRecorder(StateLineWriter* writer, std::ostream* out, int interval)
      : writer_(writer), out_(out), interval_(interval) {}
  // Counts in the board's own _frame, not in calls to this method, so a call in which the board
  // has not advanced prints nothing more. With an interval of 50 it prints at frames 0, 50, 100
  // and so on; frame 0 can pass because last_frame_ starts at -1. An interval of 0 returns before
  // last_frame_ is ever set, which leaves the closing line to Run.
  void FixedUpdate() override {
    RotatingPipes* board = RotatingPipes::_rotating_pipes;
    if (!board || interval_ <= 0 || board->_frame == last_frame_) return;
    if (board->_frame % interval_ != 0) return;
    last_frame_ = board->_frame;
    *out_ << engine::JsonDump(writer_->Line()) << "\n";
  }
  // The frame of the last line printed, or -1 before the first. Run compares it with the board's
  // frame to avoid printing the final state twice.
  int last_frame() const { return last_frame_; }

 private:
  // Borrowed, like out_. In Run the writer is declared after the game and so is destroyed before
  // it: the component must not touch it while being torn down.
  StateLineWriter* writer_;
  std::ostream* out_;
  int interval_;
  int last_frame_ = -1;
};

// The random seed takes the whole unsigned 64-bit range.
bool ParseSeed(const char* text, std::uint64_t* out) {
  // The digit test also turns away an empty text, a leading blank and a "+", which strtoull would
  // skip or accept.
  if (*text < '0' || *text > '9') return false;  // strtoull would wrap "-1" to the top
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so an ERANGE left by an
  // earlier call would make a good seed fail.
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, 10);
  // Text left after the digits, as in "12x", and values such as 18446744073709551616 are refused,
  // with *out left as it was.
  if (*end || errno == ERANGE) return false;
  *out = v;
  return true;
}

// Feeds one script event to the engine. Events hold world points while touches are given in screen
// points, so the conversion waits until the event is due and uses the camera as it stands then.
// With no camera the touch goes down at screen (0, 0).
void Apply(const ScriptEvent& e) {
  switch (e.kind) {
    case ScriptEvent::Kind::kDown: {
      engine::Vec2 screen{0, 0};
      if (Gameplay::_gameplay && Gameplay::_gameplay->_main_camera) {
        engine::Vec3 s = Gameplay::_gameplay->_main_camera->WorldToScreenPoint({e.x, e.y, 0});
        screen = {s.x, s.y};
      }
      engine::Input::TouchDown(e.finger, screen);
      break;
    }
    case ScriptEvent::Kind::kUp:
      engine::Input::TouchUp(e.finger);
      break;
    case ScriptEvent::Kind::kCall:
      engine::InputRecords::Call(e.call, e.argument);
      break;
  }
}

// Taps for the recorded solution of a level's layout from game time `start`, 0.45 s apart so
// each turn ends before the next tap on the same piece.
std::vector<ScriptEvent> SolutionScript(const GameData& data, int level_number, double start) {
  // Stays empty when the level has no layout or its layout has no recorded solution; the run then
  // simply goes on without taps.
  std::vector<ScriptEvent> events;
  auto it = data.layouts.find(Gameplay::GetRealLevel(level_number));
  if (it == data.layouts.end() || !it->second.solution) return events;
  const LevelLayout& layout = it->second;
  auto [columns, rows] = LayoutGridSize(layout);
  double t = start;
  // Each tap gets a finger of its own. Numbering starts at 1000 to stay apart from the --tap
  // fingers, which ParseRunOptions counts up from 1.
  int finger = 1000;
  for (const LayoutTap& tap : layout.solution->taps) {
    auto [x, y] = LayoutCellCentre(layout.cell_size, columns, rows, tap.column, tap.row);
    for (int k = 0; k < tap.taps; ++k) {
      ParseTap(std::to_string(t) + ":" + std::to_string(x) + "," + std::to_string(y), finger++,
               &events);
      // The clock runs on across pieces too: from a start of 0.5, a piece tapped twice and then
      // another give taps at 0.5, 0.95 and 1.4.
      t += 0.45;
    }
  }
  return events;
}

}  // namespace

std::string DefaultDataDir() {
  if (const char* env = std::getenv("AQUATURN_DATA")) return env;
  return std::string(AQUATURN_SOURCE_DIR) + "/data";
}

int DefaultStepThreads() { return platform::ThreadPool::kDefaultThreads; }

std::string DefaultMasksDir() {
  if (const char* env = std::getenv("AQUATURN_MASKS")) return env;
  return AQUATURN_MASKS_DIR;
}

// Handles the option at *index and leaves *index on the last argument it used, so the caller's own
// increment moves past a value. Returns "" when the option was taken, exactly "unknown" when it is
// not one of these, and otherwise a message for the user. Callers must test for "unknown" before
// treating the text as an error.
std::string ParseRunOption(int argc, char** argv, int* index, RunOptions* o, int* finger) {
  int& i = *index;
  std::string arg = argv[i];
  auto value = [&](const char** out) -> bool {
    if (i + 1 >= argc) return false;
    *out = argv[++i];
    return true;
  };
  const char* v = nullptr;
  long long n = 0;
  if (arg == "--particles") {
    o->particles = true;
    return "";
  }
  if (arg == "--solve") {
    o->solve = true;
    return "";
  }
  // Has to match the chain of comparisons below. An option missing here is reported as unknown
  // before the chain is reached; one listed here but not handled there would swallow its value and
  // do nothing.
  static const char* const kWithValue[] = {"--data",   "--levels", "--masks",  "--settings",
                                           "--level",  "--seed",   "--time",   "--interval",
                                           "--tap",    "--down",   "--up",     "--call",
                                           "--record", "--replay", "--threads"};
  bool known = false;
  for (const char* k : kWithValue) known = known || arg == k;
  if (!known) return "unknown";
  if (!value(&v)) return arg + ": missing value (see --help)";
  if (arg == "--data") {
    o->data_dir = v;
  } else if (arg == "--levels") {
    o->levels_dir = v;
  } else if (arg == "--masks") {
    o->masks_dir = v;
  } else if (arg == "--settings") {
    o->settings_file = v;
  } else if (arg == "--level") {
    // The upper bound keeps the cast to int below from losing anything.
    if (!ParseWhole(v, 1LL, 1000000000LL, &n))
      return "--level " + std::string(v) + ": not a level number";
    o->level = static_cast<int>(n);
  } else if (arg == "--seed") {
    if (!ParseSeed(v, &o->seed)) {
      return "--seed " + std::string(v) + ": not a whole number 0 .. 18446744073709551615";
    }
    // Tells an explicit seed from the default even when both are 1, so that ParseRunOptions can
    // refuse it together with --replay.
    o->seed_given = true;
  } else if (arg == "--time") {
    if (!ParseGameTime(v, &o->time)) return "--time " + std::string(v) + ": " + NotAGameTime();
    o->time_given = true;
  } else if (arg == "--interval") {
    if (!ParseWhole(v, 0LL, 1000000LL, &n))
      return "--interval " + std::string(v) + ": not a step count";
    o->interval = static_cast<int>(n);
  } else if (arg == "--tap") {
    return ParseTap(v, (*finger)++, &o->script);
  } else if (arg == "--down") {
    return ParseDown(v, &o->script);
  } else if (arg == "--up") {
    return ParseUp(v, &o->script);
  } else if (arg == "--call") {
    return ParseCall(v, &o->script);
  } else if (arg == "--record") {
    o->record_file = v;
  } else if (arg == "--replay") {
    o->replay_file = v;
  } else if (arg == "--threads") {
    if (!ParseWhole(v, 0LL, 64LL, &n))
      return "--threads " + std::string(v) + ": not a thread count 0 .. 64";
    o->threads = static_cast<int>(n);
  }
  return "";
}

std::string ParseRunOptions(int argc, char** argv, RunOptions* o) {
  o->data_dir = DefaultDataDir();
  o->masks_dir = DefaultMasksDir();
  o->threads = DefaultStepThreads();
  int finger = 1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Help ends the parsing at once, so mistakes after it go unreported. A --help standing where a
    // value is due, as in "--data --help", is taken as that value and never gets here.
    if (arg == "--help" || arg == "-h") return "help";
    std::string error = ParseRunOption(argc, argv, &i, o, &finger);
    if (error == "unknown") return arg + ": unknown option (see --help)";
    if (!error.empty()) return error;
  }
  // Filled in after the loop so that --data counts wherever it stands: "--data d" alone gives
  // "d/levels", while an explicit --levels is kept.
  if (o->levels_dir.empty()) o->levels_dir = o->data_dir + "/levels";
  if (!o->replay_file.empty() &&
      (o->level || o->seed_given || !o->settings_file.empty() || o->solve || !o->script.empty())) {
    return "--replay plays the record's own level, seed, settings and input: it takes no "
           "--level, --seed, --settings, --solve, --tap, --down, --up or --call";
  }
  return "";
}

// Loads the data, sets up the game, then alternates due input with frames until the time or the
// replay is over. Returns 0 on success and 2 on failure, with the message on err. An after_frame
// that returns false ends the loop early but still counts as success: the last state line and the
// record are written as usual.
int Run(const RunOptions& options, std::ostream& out, std::ostream& err,
        const std::function<bool(HeadlessGame&)>& after_frame) {
  GameDataResult data = LoadGameData({options.data_dir, options.levels_dir, options.masks_dir});
  if (!data.data) {
    err << "aquaturn run: " << data.error << "\n";
    return 2;
  }
  PlayRecord replay;
  if (!options.replay_file.empty()) {
    std::string error = LoadPlayRecord(options.replay_file, &replay);
    if (error.empty()) error = CheckReplayFits(replay, *data.data);
    if (!error.empty()) {
      err << "aquaturn run: " << error << "\n";
      return 2;
    }
  }
  HeadlessGame::Options game_options;
  game_options.settings_file = options.settings_file;
  game_options.seed = options.seed;
  game_options.threads = options.threads;
  game_options.parallel_for = options.parallel_for;
  game_options.graphics = options.graphics;
  // The seed and screen size are passed at creation, so the record's values must replace the
  // options' before Create.
  if (!options.replay_file.empty()) {
    game_options.seed = replay.seed;
    game_options.screen_width = replay.screen_width;
    game_options.screen_height = replay.screen_height;
  }
  auto game = HeadlessGame::Create(*data.data, game_options);
  if (options.level) game->settings().SetInt("Level", *options.level);
  if (!options.replay_file.empty()) {
    std::string error;
    // The recorded settings and steps go in before Start, so the first level already starts from
    // them.
    if (!game->settings().FromJson(replay.settings, &error)) {
      err << "aquaturn run: " << options.replay_file << ": the settings: " << error << "\n";
      return 2;
    }
    engine::InputRecords::SetReplay(replay.steps);
  }
  PlayRecorder recorder_of_play;
  // Takes the seed from game_options, not options: when a replay is being recorded again, that is
  // the replayed play's seed.
  if (!options.record_file.empty()) recorder_of_play.Begin(*data.data, game_options.seed);

  StateLineWriter writer(*game, {options.particles});
  auto* recorder = game->engine()
                       .scene()
                       .root()
                       .CreateChild("StateLineRecorder")
                       ->AddComponent<StateLineRecorder>(&writer, &out, options.interval);
  game->Start();
  if (!Gameplay::_gameplay || !Gameplay::_gameplay->_level_playing) {
    err << "aquaturn run: "
        << (Gameplay::_gameplay ? Gameplay::_gameplay->load_error()
                                : std::string("no game controller"))
        << "\n";
    return 2;
  }

  std::vector<ScriptEvent> script = options.script;
  // The loop below stops at the first event that is not yet due, so it relies on the script being
  // in time order.
  SortScript(&script);
  std::size_t next = 0;
  // With --solve, every layout that comes onto the board gets its recorded solution tapped
  // in, from half a second after it appears.
  std::vector<ScriptEvent> solution;
  std::size_t next_tap = 0;
  // Level numbers given by --level start at 1, so 0 makes the first level count as new. The same
  // level loaded again keeps its number and is not tapped a second time.
  int solved_level = 0;
  // A replay runs as many fixed steps as the play it replays (a front end's frames are of any
  // length, so their count says less), unless told a time.
  const bool to_end = !options.replay_file.empty() && !options.time_given;
  // The 1e-9 keeps rounding in the summed time from adding a frame: with a limit of 10, a clock at
  // 9.9999999999 has arrived. A replay goes by its fixed steps, or by its frame count if it holds
  // no end step.
  auto more = [&] {
    if (!to_end) return engine::Time::time() < options.time - 1e-9;
    if (replay.end_step > 0) return game->engine().fixed_steps() < replay.end_step;
    return engine::Time::frameCount() < replay.frames;
  };
  while (more()) {
    const double now = engine::Time::time();
    if (options.solve && Gameplay::_gameplay && Gameplay::_gameplay->_level_playing &&
        Gameplay::_level_number != solved_level) {
      solved_level = Gameplay::_level_number;
      // Replaces whatever was left of the previous level's taps. For a level first seen at 2.0 the
      // taps fall at 2.5, 2.95 and so on.
      solution = SolutionScript(*data.data, solved_level, now + 0.5);
      next_tap = 0;
    }
    while (next < script.size() && script[next].time <= now + 1e-9) Apply(script[next++]);
    while (next_tap < solution.size() && solution[next_tap].time <= now + 1e-9) {
      Apply(solution[next_tap++]);
    }
    // Due input has been applied by now, so this frame already sees it.
    game->Frame();
    if (after_frame && !after_frame(*game)) break;
  }
  RotatingPipes* board = RotatingPipes::_rotating_pipes;
  // With an interval of 50, a run ending at frame 500 has printed that state already, while one
  // ending at 510 gets its line here.
  if (!board || board->_frame != recorder->last_frame())
    out << engine::JsonDump(writer.Line()) << "\n";
  out.flush();
  if (!options.record_file.empty()) {
    recorder_of_play.Finish(game->engine());
    if (std::string error = SavePlayRecord(options.record_file, recorder_of_play.record());
        !error.empty()) {
      err << "aquaturn run: " << error << "\n";
      return 2;
    }
  }
  return 0;
}

int RunCommand(int argc, char** argv) {
  RunOptions options;
  std::string error = ParseRunOptions(argc, argv, &options);
  // A negative outcome means the options are good and the run goes ahead; anything else is the
  // exit status.
  if (const int status = OptionsOutcome("run", error, kUsage); status >= 0) return status;
  return Run(options, std::cout, std::cerr);
}

}  // namespace aquaturn::tools
