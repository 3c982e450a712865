// `aquaturn daily`: the file it writes is the game's own daily layout, and a run of dates is
// proven in the simulation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/daily_puzzle.h"
#include "platform/common/game_data_files.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using aquaturn::test::Slurp;
using Result = aquaturn::test::CommandResult;

// Runs the `daily` subcommand through the shell and compares the layout it writes with the one
// MakeDailyPuzzle makes in this process for the same date. A second test has it prove a run of
// dates, then gives it bad arguments, which must end in exit status 2 and a message naming the
// option. Each run replaces the `out` and `err` files in `dir_`.
Result Daily(const fs::path& dir, const std::string& args) {
  return aquaturn::test::RunAquaturn(dir, "daily " + args);
}

class DailyCommandTest : public aquaturn::test::ScratchFolderTest {};

TEST_F(DailyCommandTest, TheWrittenFileIsTheGamesLayoutForThatDate) {
  const fs::path file = dir_ / "daily.json";
  Result r = Daily(dir_, "--date 2027-03-14 --out " + file.string());
  ASSERT_EQ(r.status, 0) << r.err;
  aquaturn::LayoutReadResult read = aquaturn::ReadLevelLayout(file.string());
  ASSERT_TRUE(read.layout) << read.error;
  aquaturn::DailyPuzzle p = aquaturn::MakeDailyPuzzle({2027, 3, 14});
  ASSERT_TRUE(p.layout) << p.error;
  EXPECT_EQ(Slurp(file), aquaturn::WriteLevelLayout(*p.layout));
  ASSERT_TRUE(read.layout->solution);
  EXPECT_EQ(read.layout->solution->taps_needed, p.par);
  // Without --out the layout goes to standard output, and must be the same bytes as the file.
  r = Daily(dir_, "--date 2027-03-14");
  EXPECT_EQ(r.out, Slurp(file));
}

TEST_F(DailyCommandTest, ARunOfDatesIsProvenAndBadDatesAreRefused) {
  // Four days from 30 December end on 2 January, so the run crosses into a new year.
  Result r = Daily(dir_, "--check --from 2027-12-30 --days 4 --jobs 2");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("4 passed, 0 failed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2028-01-02"), std::string::npos) << r.out;
  struct Case {
    const char* args;
    const char* error;
  };
  // A --check with no --from gets the same message as a malformed date.
  const Case cases[] = {
      {"--date 2027-02-30", "aquaturn daily: --date: 2027-02 has no day 30"},
      {"--date today", "aquaturn daily: --date: a date is written YYYY-MM-DD"},
      {"--check --from 2027-01-01 --days 0", "aquaturn daily: --days 0: not 1 .. 100000"},
      {"--check", "aquaturn daily: --from: a date is written YYYY-MM-DD"},
  };
  for (const Case& c : cases) {
    r = Daily(dir_, c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.args << ": " << r.err;
  }
}

}  // namespace
