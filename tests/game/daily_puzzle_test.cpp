// The daily puzzle: the calendar, the same layout for a date on every build, and the streak.
#include "game/daily_puzzle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/levels/solver.h"

namespace aquaturn {
namespace {

TEST(DailyPuzzleTest, DatesAreReadExactlyAndCheckedAgainstTheCalendar) {
  struct Case {
    const char* text;
    const char* error;  // "" when the date is good
  };
  const Case cases[] = {
      {"2027-01-02", ""},
      {"2028-02-29", ""},
      {"2000-02-29", ""},
      {"9999-12-31", ""},
      {"2027-02-29", "2027-02 has no day 29"},
      {"2100-02-29", "2100-02 has no day 29"},
      {"2027-04-31", "2027-04 has no day 31"},
      {"2027-13-01", "month 13 is not 1 .. 12"},
      {"2027-00-10", "month 0 is not 1 .. 12"},
      {"2027-01-00", "2027-01 has no day 0"},
      {"1999-12-31", "year 1999 is outside 2000 .. 9999"},
      {"2027-1-02", "a date is written YYYY-MM-DD"},
      {"2027-01-02 ", "a date is written YYYY-MM-DD"},
      {"+027-01-02", "a date is written YYYY-MM-DD"},
      {"", "a date is written YYYY-MM-DD"},
  };
  for (const Case& c : cases) {
    std::string error;
    DailyDate date;
    EXPECT_EQ(ParseDailyDate(c.text, &error, &date), std::string(c.error).empty()) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    if (error.empty()) {
      EXPECT_EQ(FormatDailyDate(date), c.text);
    }
  }
}

TEST(DailyPuzzleTest, DayNumbersAndWeekdaysFollowTheCalendar) {
  EXPECT_EQ(DaysFromDate({1970, 1, 1}), 0);
  EXPECT_EQ(DaysFromDate({2000, 3, 1}), 11017);
  EXPECT_EQ(DaysFromDate({2027, 1, 2}), 20820);
  EXPECT_EQ(DailyWeekday({2027, 1, 4}), 0);  // a Monday
  EXPECT_EQ(DailyWeekday({2027, 1, 3}), 6);  // a Sunday
  EXPECT_EQ(DailyWeekday({2000, 2, 29}), 1);
  // Every day from 2000 to past 2400 goes there and back, one day after the other.
  DailyDate previous = DateFromDays(DaysFromDate({2000, 1, 1}) - 1);
  for (long long d = DaysFromDate({2000, 1, 1}); d <= DaysFromDate({2401, 3, 1}); ++d) {
    DailyDate date = DateFromDays(d);
    ASSERT_EQ(DaysFromDate(date), d);
    std::string error;
    ASSERT_TRUE(ParseDailyDate(FormatDailyDate(date), &error)) << FormatDailyDate(date);
    ASSERT_NE(date, previous);
    previous = date;
  }
}

std::uint64_t Fnv(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

TEST(DailyPuzzleTest, ADateGivesOneProvenLayoutOnEveryBuild) {
  // The layouts of a week, pinned: every build (g++, clang, the sanitizers, the browser's
  // WebAssembly through its own test) must make exactly these, or players on two devices
  // would not share a puzzle. A change to the generator or the recipes shows up here first.
  struct Case {
    DailyDate date;
    int par;
    std::uint64_t digest;
  };
  const Case cases[] = {
      {{2027, 1, 4}, 9, 0xbdcbfb24d485401bull},   {{2027, 1, 5}, 8, 0x14f88beb1f563f51ull},
      {{2027, 1, 6}, 10, 0xa1e30130e9a24b34ull},  {{2027, 1, 7}, 11, 0x8fc8f841f0bbc71full},
      {{2027, 1, 8}, 18, 0x7ed72a03863d6821ull},  {{2027, 1, 9}, 14, 0x65500e44b79d3fe3ull},
      {{2027, 1, 10}, 18, 0x799503dc86be9890ull},
  };
  for (const Case& c : cases) {
    DailyPuzzle p = MakeDailyPuzzle(c.date);
    ASSERT_TRUE(p.layout) << p.error;
    const std::string text = WriteLevelLayout(*p.layout);
    EXPECT_EQ(p.layout->name, "Daily " + FormatDailyDate(c.date));
    EXPECT_EQ(p.par, c.par) << FormatDailyDate(c.date);
    EXPECT_EQ(Fnv(text), c.digest) << FormatDailyDate(c.date) << " 0x" << std::hex << Fnv(text);
    EXPECT_EQ(WriteLevelLayout(*MakeDailyPuzzle(c.date).layout), text);
    SolveResult s = SolveLayout(*p.layout);
    EXPECT_TRUE(s.solvable());
    EXPECT_FALSE(s.start_solved);
    EXPECT_EQ(s.solutions, 1);
    EXPECT_EQ(s.taps_needed, p.par);
  }
  EXPECT_NE(WriteLevelLayout(*MakeDailyPuzzle({2027, 1, 4}).layout),
            WriteLevelLayout(*MakeDailyPuzzle({2027, 1, 11}).layout));
}

TEST(DailyPuzzleTest, TheStreakGrowsOnDaysInARowAndStartsAgainAfterAGap) {
  engine::MemorySettingsStore store;
  store.SetInt("Level", 42);
  struct Step {
    DailyDate solved;
    int streak, best;
  };
  const Step steps[] = {
      {{2027, 1, 1}, 1, 1}, {{2027, 1, 2}, 2, 2},   {{2027, 1, 2}, 2, 2},  // twice the same day
      {{2027, 1, 3}, 3, 3}, {{2027, 1, 5}, 1, 3},                          // a day missed
      {{2027, 1, 6}, 2, 3}, {{2026, 12, 31}, 0, 3},                        // an older puzzle
      {{2027, 1, 7}, 3, 3},
  };
  for (const Step& s : steps) {
    DailyStreak after = RecordDailyWin(store, s.solved);
    EXPECT_EQ(after.streak, s.streak) << FormatDailyDate(s.solved);
    EXPECT_EQ(after.best, s.best) << FormatDailyDate(s.solved);
  }
  EXPECT_EQ(store.GetString(kDailyLastKey), "2027-01-07");
  EXPECT_EQ(ReadDailyStreak(store, {2027, 1, 8}).streak, 3);  // still alive the day after
  EXPECT_EQ(ReadDailyStreak(store, {2027, 1, 9}).streak, 0);  // gone the day after that
  EXPECT_EQ(store.GetInt("Level"), 42);
  // A stored value that is no date is no streak, and no crash.
  store.SetString(kDailyLastKey, "yesterday");
  EXPECT_EQ(ReadDailyStreak(store, {2027, 1, 8}).streak, 0);
  EXPECT_EQ(RecordDailyWin(store, {2027, 1, 8}).streak, 1);
}

TEST(DailyPuzzleTest, TheSharedResultTellsTapsAgainstParAndNothingOfTheBoard) {
  EXPECT_EQ(DailyShareText({2027, 1, 4}, 9, 9, 1),
            "Aquaturn daily 2027-01-04: 9 taps, par 9 \u2605\u2605\u2605");
  EXPECT_EQ(DailyShareText({2027, 1, 4}, 12, 9, 4),
            "Aquaturn daily 2027-01-04: 12 taps, par 9 \u2605\u2605\u2606\nStreak: 4 days");
  EXPECT_EQ(DailyShareText({2027, 1, 4}, 30, 9, 0),
            "Aquaturn daily 2027-01-04: 30 taps, par 9 \u2605\u2606\u2606");
}

}  // namespace
}  // namespace aquaturn
