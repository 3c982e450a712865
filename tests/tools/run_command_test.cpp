// `aquaturn run` end to end: the real program on the fixture layouts, read back as JSON lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct RunResult {
  int status = -1;
  std::vector<json> lines;
  std::string out;
  std::string err;
};

// `aquaturn run --levels (the fixture layouts) ARGS` from a folder of the test's own, the lines
// it prints read as JSON.
class RunCommandTest : public aquaturn::test::ScratchFolderTest {
 protected:
  RunResult Run(const std::string& args) {
    const aquaturn::test::CommandResult c =
        aquaturn::test::RunAquaturn(dir_, "run --levels " AQUATURN_TEST_DATA "/levels " + args);
    RunResult r;
    r.status = c.status;
    r.out = c.out;
    r.err = c.err;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      json j = json::parse(line, nullptr, false);
      EXPECT_FALSE(j.is_discarded()) << line;
      r.lines.push_back(j);
    }
    return r;
  }
};

const json* PieceAt(const json& line, int x, int y) {
  for (const json& p : line["pieces"]) {
    if (p["cell"] == json::array({x, y})) return &p;
  }
  return nullptr;
}

TEST_F(RunCommandTest, ATapTurnsTheStraightAndItsSidesSwitchInOneStep) {
  RunResult r = Run("--time 1 --interval 1 --tap 0.3:0,0");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_GE(r.lines.size(), 40u);
  const json& first = r.lines.front();
  EXPECT_EQ(first["level_label"], "Level 1");
  EXPECT_EQ(first["grid_size"], json::array({3, 1}));
  EXPECT_EQ((*PieceAt(first, 1, 0))["open"], json::parse("[[1, 3]]")) << "drawn upright";
  int switched_at = -1;
  double before = 0;
  for (const json& line : r.lines) {
    const json& straight = *PieceAt(line, 1, 0);
    double shown = straight["rotating_direction"];
    bool horizontal = straight["open"] == json::parse("[[0, 2]]");
    if (horizontal && switched_at < 0) {
      switched_at = line["frame"];
      EXPECT_LT(before, 3.5) << "the step before was still on the first half";
      EXPECT_GE(shown, 3.5) << "connections follow the half turn";
    }
    if (switched_at >= 0) {
      EXPECT_TRUE(horizontal) << "no switch back during the overshoot";
    }
    before = shown;
  }
  ASSERT_GT(switched_at, 0);
  const json& last = r.lines.back();
  EXPECT_EQ((*PieceAt(last, 1, 0))["rotating_direction"], 4.0);
  EXPECT_EQ((*PieceAt(last, 1, 0))["is_rotating"], false);
  bool turn_sound = false;
  for (const json& line : r.lines) {
    for (const json& s : line["sounds"]) turn_sound |= s == "rotate_pipe";
  }
  EXPECT_TRUE(turn_sound);
  EXPECT_EQ(last["settings"]["SoundOn"], 0);
}

TEST_F(RunCommandTest, NoTurnWhileTheSettingsPanelIsOpen) {
  RunResult r =
      Run("--time 2 --interval 0 --call 0.1:OpenSettings:true --tap 0.3:0,0 "
          "--call 1:OpenSettings:false --tap 1.5:-2.5,0");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ((*PieceAt(r.lines[0], 1, 0))["rotating_direction_destination"], 3)
      << "the panel ate it";
  EXPECT_EQ((*PieceAt(r.lines[0], 0, 0))["rotating_direction_destination"], 3)
      << "after closing, taps turn again (the source was at 2)";
}

TEST_F(RunCommandTest, TheSettingsFileIsReadAtStartAndWrittenBack) {
  const std::string path = (dir_ / "settings.json").string();
  { std::ofstream(path) << "{\"Level\": 2, \"SoundOn\": 1}"; }
  RunResult r =
      Run("--time 0.5 --interval 0 --settings " + path + " --call 0.2:SetVibration:false");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines[0]["layout"], 2);
  EXPECT_TRUE(r.lines[0]["sounds"].empty()) << "sound was stored off";
  json stored = json::parse(aquaturn::test::Slurp(path));
  EXPECT_EQ(stored["Level"], 2);
  EXPECT_EQ(stored["SoundOn"], 1);
  EXPECT_EQ(stored["VibrationOn"], 1);
  EXPECT_EQ(stored["StartedLevelAnalytics"], 2);
}

// File names are bytes, not UTF-8: a settings file whose name is not valid UTF-8 is moved
// aside, and the log line that names it reaches the state line with each bad byte replaced
// (U+FFFD) instead of stopping the program.
TEST_F(RunCommandTest, AFileNameThatIsNotUtf8ReachesTheStateLineReplaced) {
  const fs::path& dir = dir_;
  struct Case {
    const char* what;
    std::string name;      // the file's name, as bytes
    std::string replaced;  // as the state line shows it
  };
  const Case cases[] = {
      {"the byte 0xFF", "s\xFF.json", "s\xEF\xBF\xBD.json"},
      {"a cut sequence", "s\xC3.json", "s\xEF\xBF\xBD.json"},
      {"an overlong slash", "s\xC0\xAF.json", "s\xEF\xBF\xBD\xEF\xBF\xBD.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (dir / c.name).string();
    { std::ofstream(path) << "{\"Level\": "; }  // broken: moved aside and named in the log
    RunResult r = Run("--time 0.2 --interval 0 --settings '" + path + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    std::string log;
    for (const json& l : r.lines[0]["log"]) log += l["text"].get<std::string>() + "\n";
    EXPECT_NE(log.find((dir / c.replaced).string() + " bad JSON"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(path + ".corrupt")) << "the file itself keeps its own name";
  }
}

TEST_F(RunCommandTest, TheSameInputAndSeedGiveTheSameOutput) {
  std::string args = "--time 3 --interval 10 --seed 9 --particles --tap 0.3:0,0 --tap 0.4:0,0";
  RunResult a = Run(args);
  RunResult b = Run(args);
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
}

// The program's own pool (--threads): the same lines, particles and all, as on the game's
// thread alone. (A play's few hundred particles stay below the board's own ranges; the golden
// and step digest tests cut the loops small to show the water unchanged when they split.)
TEST_F(RunCommandTest, TheWaterIsTheSameOnAnyNumberOfThreads) {
  const std::string args = "--levels " AQUATURN_SOURCE_DIR
                           "/data/levels --level 99 --solve --time 14 --interval 100 --particles";
  RunResult alone = Run(args + " --threads 0");
  ASSERT_EQ(alone.status, 0) << alone.err;
  for (const char* threads : {"2", "4"}) {
    RunResult many = Run(args + " --threads " + threads);
    ASSERT_EQ(many.status, 0) << many.err;
    EXPECT_EQ(many.out, alone.out) << threads << " threads";
  }
}

TEST_F(RunCommandTest, BadInputIsRefusedWithTheReason) {
  struct Case {
    const char* args;
    const char* error;
  };
  const Case cases[] = {
      {"--tap 0.3", "aquaturn run: --tap 0.3: expected T:X,Y"},
      {"--tap x:0,0", "aquaturn run: --tap x:0,0: \"x\" is not a game time in seconds"},
      {"--call 1:Explode", "aquaturn run: --call 1:Explode: unknown call Explode"},
      {"--call 1:SetSoundFX:maybe",
       "aquaturn run: --call 1:SetSoundFX:maybe: SetSoundFX needs :true or :false"},
      {"--frobnicate 1", "aquaturn run: --frobnicate: unknown option (see --help)"},
      {"--time", "aquaturn run: --time: missing value (see --help)"},
      {"--level 7", "aquaturn run: no layout \"Level7\" for level 7"},
      {"--levels /nonexistent", "aquaturn run: /nonexistent: not a folder of level layouts"},
      {"--masks /nonexistent",
       "aquaturn run: /nonexistent/bend.mask: collision mask missing (the build generates it: "
       "aquaturn masks)"},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.err, std::string(c.error) + "\n") << c.args;
  }
}

TEST_F(RunCommandTest, AShortCollisionMaskIsRefusedAtStart) {
  const fs::path dir = dir_ / "masks";
  fs::create_directories(dir);
  fs::copy_file(fs::path(AQUATURN_MASKS_DIR) / "junction.mask", dir / "junction.mask");
  std::ofstream(dir / "bend.mask", std::ios::binary) << std::string(44999, '\xff');
  RunResult r = Run("--masks " + dir.string());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "aquaturn run: " + (dir / "bend.mask").string() +
                       ": collision mask has 44999 bytes, not 45000\n");
}

TEST_F(RunCommandTest, ABrokenLayoutNamesItsFileAndField) {
  const fs::path dir = dir_ / "levels";
  fs::create_directories(dir);
  std::ofstream(dir / "level001.json") << "{\"pieces\": [{\"type\": 12, \"x\": 0, \"y\": 0}]}";
  RunResult r = Run("--levels " + dir.string());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "aquaturn run: " + (dir / "level001.json").string() +
                       ": pieces[0].type: unknown piece type 12\n");
}

}  // namespace

namespace {

class RunCommandWaterTest : public RunCommandTest {};

// The first line whose status is Win, or nullptr.
const json* FirstWin(const RunResult& r) {
  for (const json& line : r.lines) {
    if (line["win_status"] == "Win") return &line;
  }
  return nullptr;
}

TEST_F(RunCommandWaterTest, ASolvedLayoutFillsItsBowlWinsAndTheNextLayoutLoads) {
  RunResult r = Run("--time 10 --interval 10 --tap 0.3:0,0");
  ASSERT_EQ(r.status, 0) << r.err;
  const json* win = FirstWin(r);
  ASSERT_NE(win, nullptr) << "not won in 10 s";
  EXPECT_LT(win->at("time").get<double>(), 6.0);
  EXPECT_GE(win->at("destinations")[0]["grid_balls_count"].get<int>(), 14) << "70 per cent of 20";
  EXPECT_TRUE(win->at("destinations")[0]["bfs_visited"].get<bool>());
  bool streamed = false;  // water was seen in the middle pipe on its way
  for (const json& line : r.lines) streamed |= line["sources"][0]["current_water"].get<int>() > 10;
  EXPECT_TRUE(streamed);
  const json& last = r.lines.back();
  EXPECT_EQ(last["level_number"], 2);
  EXPECT_EQ(last["layout"], 2);
  EXPECT_EQ(last["level_label"], "Level 2");
  EXPECT_EQ(last["settings"]["Level"], 2);
  EXPECT_EQ(last["settings"]["FinishedLevelAnalytics"], 1);
}

TEST_F(RunCommandWaterTest, TheSameLayoutLeftUnsolvedIsNeverWonAndItsWaterStaysHome) {
  RunResult r = Run("--time 20 --interval 50");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FirstWin(r), nullptr);
  const json& last = r.lines.back();
  EXPECT_EQ(last["level_number"], 1);
  EXPECT_EQ(last["destinations"][0]["grid_balls_count"], 0);
  EXPECT_FALSE(last["destinations"][0]["bfs_visited"].get<bool>());
  EXPECT_GT(last["number_of_enabled_balls"].get<int>(), 0) << "the source holds its own water";
  EXPECT_LE(last["number_of_enabled_balls"].get<int>(), 20) << "and no more than it keeps";
}

TEST_F(RunCommandWaterTest, ARetryDuringTheWinRoutineStillEndsWithTheNextLevel) {
  RunResult solved = Run("--time 10 --interval 1 --tap 0.3:0,0");
  const json* win = FirstWin(solved);
  ASSERT_NE(win, nullptr);
  double t = win->at("time").get<double>() + 0.05;
  RunResult r =
      Run("--time 20 --interval 10 --tap 0.3:0,0 --call " + std::to_string(t) + ":ClickedRetry");
  ASSERT_EQ(r.status, 0) << r.err;
  bool reset_seen = false;
  for (const json& line : r.lines) {
    if (line["time"].get<double>() > t && line["level_number"] == 1) {
      reset_seen |= line["win_status"] == "Playing" && (*PieceAt(line, 1, 0))["direction"] == 3;
    }
  }
  EXPECT_TRUE(reset_seen) << "the retry put the straight back upright";
  EXPECT_EQ(r.lines.back()["level_number"], 2);
}

}  // namespace
