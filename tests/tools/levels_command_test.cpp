// `aquaturn levels` end to end on small folders of layouts: what passes and what is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/level_link.h"
#include "platform/common/game_data_files.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using Result = aquaturn::test::CommandResult;

// Runs the levels command on dir with fixed job and time settings. The extra arguments come last;
// without any, the layouts found in the folder are checked.
Result Levels(const fs::path& dir, const std::string& args = "") {
  return aquaturn::test::RunAquaturn(
      dir, "levels --jobs 2 --time 20 --levels " + dir.string() + " " + args);
}

// A folder with the tutorial's layout in it.
class LevelsCommandTest : public aquaturn::test::ScratchFolderTest {
 protected:
  void SetUp() override {
    // The base class goes first so that dir_ is ready to receive the copy.
    ScratchFolderTest::SetUp();
    // Works on a copy, so the tests can add faulty neighbours without touching the shared test
    // data.
    fs::copy_file(fs::path(AQUATURN_TEST_DATA) / "levels" / "level001.json",
                  dir_ / "level001.json");
  }
};

TEST_F(LevelsCommandTest, AProvenLayoutThatTheWaterWinsPasses) {
  Result r = Levels(dir_, "--sheet " + (dir_ / "sheet").string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("1 passed, 0 failed"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(dir_ / "sheet" / "contact_sheet.png"));
  EXPECT_TRUE(fs::exists(dir_ / "sheet" / "level001_won.png"));
}

// Puts two faulty layouts beside the good one, so the totals also show that a failure does not
// stop the others from being checked.
TEST_F(LevelsCommandTest, LayoutsThatAreSolvedAtTheStartOrWronglyRecordedFail) {
  // Layout 2: the straight already lies across, so the water wins without a tap.
  std::ofstream(dir_ / "level002.json") << R"({"pieces": [
    {"type": 0, "x": -2.5, "y": 0, "rotation": 180, "kind": 1}, {"type": 3, "x": 0, "y": 0},
    {"type": 1, "x": 2.5, "y": 0}], "solution": {"taps_needed": 0, "solutions": 1, "taps": []}})";
  // Layout 3: solvable, but its recorded taps turn the straight the wrong way.
  std::ofstream(dir_ / "level003.json") << R"({"pieces": [
    {"type": 0, "x": -2.5, "y": 0, "rotation": 180, "kind": 1}, {"type": 3, "x": 0, "y": 0, "rotation": 90},
    {"type": 1, "x": 2.5, "y": 0}], "solution": {"taps_needed": 2, "solutions": 1, "taps": [[1, 0, 2]]}})";
  Result r = Levels(dir_);
  // Status 1 means that layouts were checked and some failed; 2 is kept for commands that are
  // refused.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("1 passed, 2 failed"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("layout 2: the start rotations already solve it"), std::string::npos)
      << r.err;
  // Layout 2 must be reported twice: once for its start rotations solving it, and once for
  // actually being won when played from them.
  EXPECT_NE(r.err.find("layout 2: won at its start rotations"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("layout 3: the recorded solution does not reach every destination"),
            std::string::npos)
      << r.err;
}

TEST_F(LevelsCommandTest, UnknownLayoutsAndOptionsAreRefused) {
  // The folder holds level001.json alone, so asking for layout 7 is a mistake in the command and
  // not a failed layout.
  Result r = Levels(dir_, "--only 7");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no layout level007.json"), std::string::npos) << r.err;
  r = Levels(dir_, "--jobs many");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--jobs many: not a number of jobs"), std::string::npos) << r.err;
}

TEST_F(LevelsCommandTest, FilesLinksAndFoldersOfNamedLayoutsAreEachCheckedAndReported) {
  // A folder of an editor's exports: one without a solution (the solver's is played), one
  // whose recorded solution is wrong.
  fs::create_directories(dir_ / "mine");
  aquaturn::LayoutReadResult tutorial =
      aquaturn::ReadLevelLayout((dir_ / "level001.json").string());
  ASSERT_TRUE(tutorial.layout) << tutorial.error;
  aquaturn::LevelLayout bare = *tutorial.layout;
  // Only the copy loses its solution. The tutorial layout itself stays whole and is encoded as a
  // link below.
  bare.solution.reset();
  std::ofstream(dir_ / "mine" / "bare.json") << aquaturn::WriteLevelLayout(bare);
  std::ofstream(dir_ / "mine" / "wrong.json") << R"({"pieces": [
    {"type": 0, "x": -2.5, "y": 0, "rotation": 180, "kind": 1}, {"type": 3, "x": 0, "y": 0, "rotation": 90},
    {"type": 1, "x": 2.5, "y": 0}], "solution": {"taps_needed": 2, "solutions": 1, "taps": [[1, 0, 2]]}})";
  std::string error;
  const std::string link = aquaturn::EncodeLevelLink(*tutorial.layout, nullptr, &error);
  ASSERT_FALSE(link.empty()) << error;
  // The single quotes matter, because a shell treats a word beginning with # as the start of a
  // comment.
  Result r = Levels(dir_, (dir_ / "mine").string() + " " + (dir_ / "level001.json").string() +
                              " '#" + link + "'");
  EXPECT_EQ(r.status, 1) << r.err;
  // Four layouts are named: two in the folder mine, one file and one link. Wrong.json fails and
  // three pass; the total of four shows that the --levels folder is not added to the named ones.
  EXPECT_NE(r.out.find("3 passed, 1 failed"), std::string::npos) << r.out;
  for (const char* row : {"bare.json ", "wrong.json ", "level001.json", "link 1 "}) {
    EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;
  }
  EXPECT_NE(r.out.find("yes"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("layout wrong.json: the recorded solution does not reach every destination"),
            std::string::npos)
      << r.err;
  // A missing solution is no fault, so bare.json must not appear among the errors.
  EXPECT_EQ(r.err.find("layout bare.json:"), std::string::npos) << r.err;

  // A broken link stops the command before anything runs, and says what is wrong.
  r = Levels(dir_, "'#level=1.AA'");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("link: level: 2 characters, too short for a board"), std::string::npos)
      << r.err;
  // A path that does not exist is refused in the same way as a broken link, with the name in the
  // message.
  r = Levels(dir_, (dir_ / "nothing_here").string());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("nothing_here: no such file or folder"), std::string::npos) << r.err;
}

}  // namespace
