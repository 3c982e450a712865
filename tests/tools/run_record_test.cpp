// `aquaturn run --record` and `--replay`: a recorded play replays bit for bit, and a record
// that is broken or made on other data is refused with the file, line and field.
#include "run/run_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/allocation_counter.h"
#include "game/board/rotating_pipes.h"
#include "game/play_record.h"
#include "game/water/particle_digest.h"
#include "run/run_command.h"
#include "scratch_folder.h"

namespace aquaturn::testing {
namespace {

namespace fs = std::filesystem;

struct Played {
  int status = -1;
  std::string out, err;
  std::vector<std::uint64_t> digests;  // the water after every 25th step
};

Played Play(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"run", "--data", std::string(AQUATURN_SOURCE_DIR) + "/data",
                                  "--masks", AQUATURN_MASKS_DIR};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  Played p;
  tools::RunOptions options;
  std::string error = tools::ParseRunOptions(static_cast<int>(argv.size()), argv.data(), &options);
  if (!error.empty()) {
    p.status = 2;
    p.err = error;
    return p;
  }
  std::ostringstream out, err;
  int last = 0;
  p.status = tools::Run(options, out, err, [&](HeadlessGame&) {
    const RotatingPipes* board = RotatingPipes::_rotating_pipes;
    if (board && board->_frame != last && board->_frame % 25 == 0) {
      last = board->_frame;
      p.digests.push_back(ParticleDigest(*board));
    }
    return true;
  });
  p.out = out.str();
  p.err = err.str();
  return p;
}

class RunRecordTest : public aquaturn::test::ScratchFolderTest {
 protected:
  std::string File(const std::string& name) { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(File(name)) << text;
    return File(name);
  }
};

// Taps, a finger held while the settings panel opens and closes, a sound switch and a retry,
// over a solved play that wins layout 9 and moves on: the replay prints the same state lines,
// particle by particle, and holds the same water at every digest.
TEST_F(RunRecordTest, ReplayOfARecordedPlayIsTheSamePlay) {
  const std::string record = File("play.rec");
  Played recorded = Play({"--level",    "9",
                          "--seed",     "77",
                          "--solve",    "--time",
                          "14",         "--particles",
                          "--interval", "25",
                          "--tap",      "3.1:1.25,1.25",
                          "--down",     "5:7:0,0",
                          "--call",     "5.2:OpenSettings:true",
                          "--call",     "5.6:OpenSettings:false",
                          "--up",       "6:7",
                          "--call",     "6.5:SetSoundFX:false",
                          "--call",     "12:ClickedRetry",
                          "--record",   record});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  ASSERT_GT(recorded.digests.size(), 20u);
  EXPECT_NE(recorded.out.find("\"layout\":10"), std::string::npos)
      << "the play goes on to layout 10";

  Played replayed = Play({"--replay", record, "--particles", "--interval", "25"});
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(replayed.digests, recorded.digests);
  EXPECT_EQ(replayed.out, recorded.out);

  // Recording the replay gives the same record again.
  const std::string again = File("again.rec");
  ASSERT_EQ(Play({"--replay", record, "--record", again}).status, 0);
  EXPECT_EQ(aquaturn::test::Slurp(record), aquaturn::test::Slurp(again));
}

// The written record reads back to the same record, the odd floats of screen positions too.
TEST_F(RunRecordTest, RecordTextReadsBackToTheSameRecord) {
  PlayRecord r;
  r.level = 123;
  r.layout = 23;
  r.layout_name = "A \"quoted\" name";
  r.seed = 18446744073709551615ull;
  r.screen_width = 390;
  r.screen_height = 844;
  r.step_seconds = 0.02f;
  r.settings = R"({"Level":123,"SoundOn":1,"TotalAdRevenue":0.25,"UserID_V2":"abc"})";
  using K = engine::InputEvent::Kind;
  r.steps = {
      {3, {{K::kDown, 1, {0.1f, 843.99994f}, "", ""}, {K::kMove, 1, {1e-7f, -0.0f}, "", ""}}},
      {9, {{K::kUp, 1, {}, "", ""}, {K::kCall, 0, {}, "HandleTutorial", "40"}}}};
  r.end_step = 9;
  r.frames = 11;
  PlayRecord back;
  std::string error;
  ASSERT_TRUE(ParsePlayRecord(PlayRecordText(r), "mem", &back, &error)) << error;
  EXPECT_EQ(back.steps, r.steps);
  EXPECT_EQ(PlayRecordText(back), PlayRecordText(r));
  // Blank lines are skipped, before the header too (the header was then never read and the
  // step bound came from a step length of 0).
  PlayRecord spaced;
  ASSERT_TRUE(ParsePlayRecord("\n\n" + PlayRecordText(r), "mem", &spaced, &error)) << error;
  EXPECT_EQ(PlayRecordText(spaced), PlayRecordText(r));
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_EQ(back.step_seconds, r.step_seconds);
}

// The lines keep the format's key order (the header's "aquaturn_record" first, a call's name
// before its argument), which a sorting JSON writer would not; a step with nothing new says so.
TEST_F(RunRecordTest, RecordTextKeepsTheFormatsKeyOrder) {
  PlayRecord r;
  r.level = 9;
  r.layout = 9;
  r.layout_name = "Red meets blue";
  r.seed = 7;
  r.screen_width = 390;
  r.screen_height = 844;
  r.step_seconds = 0.5f;
  r.settings = R"({"SoundOn":0,"Level":9})";
  using K = engine::InputEvent::Kind;
  r.steps = {{3, {{K::kDown, 1000, {2.0f, 3.5f}, "", ""}, {K::kMove, 1, {-1.0f, 0.25f}, "", ""}}},
             {4, {}},
             {5, {{K::kUp, 1000, {}, "", ""}, {K::kCall, 0, {}, "OpenSettings", "true"}}}};
  r.end_step = 6;
  r.frames = 8;
  EXPECT_EQ(PlayRecordText(r),
            R"({"aquaturn_record":1,"level":9,"layout":9,"layout_name":"Red meets blue","seed":7,)"
            R"("screen":[390,844],"step_seconds":0.5,"settings":{"Level":9,"SoundOn":0}})"
            "\n"
            R"({"step":3,"input":[{"down":1000,"x":2.0,"y":3.5},{"move":1,"x":-1.0,"y":0.25}]})"
            "\n"
            R"({"step":4,"input":[]})"
            "\n"
            R"({"step":5,"input":[{"up":1000},{"call":"OpenSettings","argument":"true"}]})"
            "\n"
            R"({"end_step":6,"frames":8})"
            "\n");
}

TEST_F(RunRecordTest, BrokenRecordsAreRefusedWithFileLineAndField) {
  const std::string header =
      R"({"aquaturn_record":1,"level":9,"layout":9,"layout_name":"Red meets blue","seed":1,)"
      R"("screen":[1080,1920],"step_seconds":0.019999999552965164,"settings":{"Level":9}})";
  const std::string end = R"({"end_step":100,"frames":120})";
  struct Case {
    const char* what;
    std::string text;
    std::string expected;  // in the error, after the file name
  };
  const Case cases[] = {
      {"empty file", "", "empty, not a recorded play"},
      {"blank lines only", "\n\n", "empty, not a recorded play"},
      {"not JSON", "hello\n", "line 1: not a line of JSON"},
      {"no header", end + "\n", "line 1: not a recorded play"},
      {"cut off", header + "\n" + R"({"step":3,"input":[{"up":1}]})" + "\n", "no end line"},
      {"steps out of order",
       header + "\n" + R"({"step":5,"input":[{"up":1}]})" + "\n" +
           R"({"step":5,"input":[{"up":2}]})" + "\n" + end,
       "line 3: \"step\" must be a whole number above the previous step's (5)"},
      {"unknown event", header + "\n" + R"({"step":3,"input":[{"jump":1}]})" + "\n" + end,
       "line 2: an input event is one of"},
      {"position beyond any float",
       header + "\n" + R"({"step":3,"input":[{"down":1,"x":1e39,"y":0}]})" + "\n" + end,
       "line 2: \"x\" is out of range"},
      {"number beyond any double",
       header + "\n" + R"({"step":3,"input":[{"down":1,"x":1e400,"y":0}]})" + "\n" + end,
       "line 2: not a line of JSON"},
      {"negative finger", header + "\n" + R"({"step":3,"input":[{"up":-1}]})" + "\n" + end,
       "line 2: \"up\" must be a whole number from 0"},
      {"fractional step", header + "\n" + R"({"step":3.5,"input":[{"up":1}]})" + "\n" + end,
       "line 2: \"step\""},
      {"call without argument",
       header + "\n" + R"({"step":3,"input":[{"call":"OpenTOS"}]})" + "\n" + end,
       "line 2: no \"argument\""},
      {"negative seed",
       R"({"aquaturn_record":1,"level":9,"layout":9,"layout_name":"x","seed":-1,)"
       R"("screen":[1080,1920],"step_seconds":0.02,"settings":{}})"
       "\n" +
           end,
       "line 1: \"seed\" must be a whole number"},
      {"steps past the end", header + "\n" + R"({"step":300,"input":[{"up":1}]})" + "\n" + end,
       "line 3: \"end_step\" comes before the last step with input"},
      {"text after the end", header + "\n" + end + "\n" + end, "line 3: text after the end line"},
      // No record plays longer than --time may: 36,000 s of 0.02 s steps.
      {"a play of 2^50 steps", header + "\n" + R"({"end_step":1125899906842624,"frames":120})",
       "line 2: \"end_step\" must be a whole number from 0 to 1800001 (a play lasts at most "
       "36000 s)"},
      {"frames beyond 36,000 s at 1000 a second",
       header + "\n" + R"({"end_step":100,"frames":36000001})",
       "line 2: \"frames\" must be a whole number from 0 to 36000000 (a play lasts at most "
       "36000 s)"},
      {"a step beyond 36,000 s",
       header + "\n" + R"({"step":1800002,"input":[{"up":1}]})" + "\n" + end,
       "line 2: \"step\" must be a whole number above the previous step's (0) and at most "
       "1800001 (36000 s)"},
      // The header says what is played: settings that start elsewhere contradict it.
      {"settings that start another level",
       R"({"aquaturn_record":1,"level":3,"layout":3,"layout_name":"x","seed":1,)"
       R"("screen":[1080,1920],"step_seconds":0.02,"settings":{"Level":42}})"
       "\n" +
           end,
       "line 1: \"settings\" start the game at level 42 (\"Level\"), the header's \"level\" is 3"},
      {"settings without a level start at level 1",
       R"({"aquaturn_record":1,"level":9,"layout":9,"layout_name":"x","seed":1,)"
       R"("screen":[1080,1920],"step_seconds":0.02,"settings":{}})"
       "\n" +
           end,
       "line 1: \"settings\" start the game at level 1 (\"Level\"), the header's \"level\" is 9"},
      {"a layout that is not its level's",
       R"({"aquaturn_record":1,"level":9,"layout":3,"layout_name":"x","seed":1,)"
       R"("screen":[1080,1920],"step_seconds":0.02,"settings":{"Level":9}})"
       "\n" +
           end,
       "line 1: \"layout\" is 3, level 9 plays layout 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Write("broken.rec", c.text);
    Played p = Play({"--replay", path});
    EXPECT_EQ(p.status, 2);
    EXPECT_NE(p.err.find(path + (c.expected.rfind("line", 0) == 0 ? " " : ": ") + c.expected),
              std::string::npos)
        << p.err;
  }
}

// A touch the reader accepts is one the game keeps as a float: its replay's record holds the
// same float and reads again, at the edges of the range too.
TEST_F(RunRecordTest, EveryTouchARecordHoldsIsReadAgainFromTheRecordOfItsReplay) {
  const std::string header =
      R"({"aquaturn_record":1,"level":9,"layout":9,"layout_name":"Red meets blue","seed":1,)"
      R"("screen":[1080,1920],"step_seconds":0.019999999552965164,"settings":{"Level":9}})";
  struct Case {
    const char* x;
    bool read;
  };
  const Case cases[] = {
      {"3e38", true},    {"-3e38", true}, {"3.0000000054977558e38", true},
      {"1e-45", true},   {"540.5", true}, {"3.1e38", false},
      {"3.5e38", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const std::string first =
        Write("first.rec", header + "\n" + R"({"step":3,"input":[{"down":1,"x":)" + c.x +
                               R"(,"y":960}]})" + "\n" + R"({"step":5,"input":[{"up":1}]})" + "\n" +
                               R"({"end_step":10,"frames":12})" + "\n");
    const std::string again = File("again.rec");
    fs::remove(again);
    Played replay = Play({"--replay", first, "--record", again});
    if (!c.read) {
      EXPECT_EQ(replay.status, 2);
      EXPECT_NE(replay.err.find("line 2: \"x\" is out of range"), std::string::npos) << replay.err;
      continue;
    }
    ASSERT_EQ(replay.status, 0) << replay.err;
    Played second = Play({"--replay", again});
    EXPECT_EQ(second.status, 0) << second.err;
    PlayRecord a, b;
    ASSERT_EQ(tools::LoadPlayRecord(first, &a), "");
    ASSERT_EQ(tools::LoadPlayRecord(again, &b), "");
    EXPECT_EQ(b.steps, a.steps) << "the replay records the touch it read";
  }
}

// A record is refused by its size before it is read (the largest is 256 MiB: sparse here, so
// nothing is written), and memory that runs out while one is read or parsed is reported with
// the file, never thrown at the game.
TEST_F(RunRecordTest, ARecordTooLargeIsRefusedAndRunningOutOfMemoryIsReported) {
  const std::string huge = File("huge.rec");
  std::ofstream(huge) << "{";
  fs::resize_file(huge, 300ull << 20);
  Played p = Play({"--replay", huge});
  EXPECT_EQ(p.status, 2);
  EXPECT_NE(p.err.find("cannot read the record " + huge +
                       ": is 314572800 bytes, more than the 268435456 a recorded play can be"),
            std::string::npos)
      << p.err;

  // A header with a name of 1 MB.
  const std::string big = Write(
      "big.rec",
      R"({"aquaturn_record":1,"level":9,"layout":9,"layout_name":")" + std::string(1 << 20, 'a') +
          R"(","seed":1,"screen":[1080,1920],"step_seconds":0.02,"settings":{"Level":9}})"
          "\n"
          R"({"end_step":10,"frames":12})"
          "\n");
  struct Case {
    const char* what;
    std::size_t largest;  // the largest allocation that succeeds
    std::string expected;
  };
  const Case cases[] = {
      {"reading", 500000, "cannot read the record " + big + ": is too large to read into memory"},
      {"parsing", 1200000, big + ": too large to read into memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayRecord record;
    std::string error;
    {
      testing::AllocationLimit limit(c.largest);
      EXPECT_NO_THROW(error = tools::LoadPlayRecord(big, &record));
    }
    EXPECT_EQ(error, c.expected);
  }
}

TEST_F(RunRecordTest, ReplayRefusesOtherDataAndInputOfItsOwn) {
  const std::string record = File("play.rec");
  ASSERT_EQ(Play({"--level", "9", "--time", "1", "--record", record}).status, 0);
  std::string text = aquaturn::test::Slurp(record);

  struct Case {
    const char* what;
    std::string from, to;  // edit of the record
    std::vector<std::string> extra;
    std::string expected;
  };
  // Levels that hold layout 1 alone.
  const std::string only_layout_1 = File("levels1");
  fs::create_directories(only_layout_1);
  fs::copy_file(fs::path(AQUATURN_SOURCE_DIR) / "data/levels/level001.json",
                fs::path(only_layout_1) / "level001.json");
  const Case cases[] = {
      {"another layout under that number",
       "Red meets blue",
       "Blue meets red",
       {},
       "made on layout 9 \"Blue meets red\", these levels have \"Red meets blue\""},
      {"another step length", "0.019999999552965164", "0.01666666753590107", {}, "fixed step is"},
      {"a name as long as the record, quoted clipped",
       "Red meets blue",
       std::string(300, 'x'),
       {},
       "made on layout 9 \"" + std::string(100, 'x') +
           "...\", these levels have \"Red meets blue\""},
      {"a layout these levels lack",
       "",
       "",
       {"--levels", only_layout_1},
       "which these levels lack"},
      {"taps of its own", "", "", {"--tap", "1:0,0"}, "--replay plays the record's own"},
      {"a seed of its own", "", "", {"--seed", "5"}, "--replay plays the record's own"},
      {"a level of its own", "", "", {"--level", "5"}, "--replay plays the record's own"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string edited = text;
    if (!c.from.empty()) edited.replace(edited.find(c.from), c.from.size(), c.to);
    std::vector<std::string> args = {"--replay", Write("edited.rec", edited)};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    Played p = Play(args);
    EXPECT_EQ(p.status, 2);
    EXPECT_NE(p.err.find(c.expected), std::string::npos) << p.err;
  }
  Played missing = Play({"--replay", File("nothing.rec")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot read the record " + File("nothing.rec")), std::string::npos);
  Played unwritable =
      Play({"--level", "9", "--time", "0.1", "--record", File("no/such/dir/x.rec")});
  EXPECT_EQ(unwritable.status, 2);
  EXPECT_NE(unwritable.err.find("cannot write the record " + File("no/such/dir/x.rec")),
            std::string::npos);
}

}  // namespace
}  // namespace aquaturn::testing
