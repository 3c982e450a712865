// `aquaturn daily`: the file it writes is the game's own daily layout, and a run of dates is
// proven in the simulation.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/daily_puzzle.h"
#include "platform/common/game_data_files.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Result Daily(const fs::path& dir, const std::string& args) {
  std::string command = std::string(AQUATURN_BINARY) + " daily " + args + " >" +
                        (dir / "out").string() + " 2>" + (dir / "err").string();
  Result r;
  int raw = std::system(command.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(dir / "out");
  r.err = Slurp(dir / "err");
  return r;
}

class DailyCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("aquaturn_daily_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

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
  r = Daily(dir_, "--date 2027-03-14");
  EXPECT_EQ(r.out, Slurp(file));
}

TEST_F(DailyCommandTest, ARunOfDatesIsProvenAndBadDatesAreRefused) {
  Result r = Daily(dir_, "--check --from 2027-12-30 --days 4 --jobs 2");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("4 passed, 0 failed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2028-01-02"), std::string::npos) << r.out;
  struct Case {
    const char* args;
    const char* error;
  };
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
