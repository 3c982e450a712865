// The daily puzzle: one layout for every calendar date, made by the level generator from the
// date alone, and the player's streak of days solved.
//
// Every device makes the same layout for a date without asking anyone: the date is turned
// into a day number by integer calendar arithmetic (no clock, time zone or locale is read),
// the day number into generator seeds by SplitMix64, and the generator and the solver use
// integers only. The day of the week picks the recipe: Monday's puzzle is the gentlest and
// Sunday's the hardest. A seed that yields no layout is followed by the next one, a fixed
// number of times; the CI check proves the dates ahead.
#pragma once

#include <optional>
#include <string>

#include "engine/settings_store.h"
#include "game/levels/level_layout.h"

namespace aquaturn {

struct DailyDate {
  int year = 2000;
  int month = 1;  // 1 .. 12
  int day = 1;    // 1 .. 31
  bool operator==(const DailyDate&) const = default;
};

// Years a daily puzzle may be asked for.
inline constexpr int kDailyFirstYear = 2000;
inline constexpr int kDailyLastYear = 9999;

// Reads "YYYY-MM-DD" exactly (four, two and two digits, a real calendar day, years 2000 to
// 9999); false with `error` saying what is wrong (the text itself is not quoted).
bool ParseDailyDate(const std::string& text, std::string* error, DailyDate* date = nullptr);
std::string FormatDailyDate(const DailyDate& date);

// Days since 1970-01-01 (proleptic Gregorian calendar) and back.
long long DaysFromDate(const DailyDate& date);
DailyDate DateFromDays(long long days);
// 0 Monday .. 6 Sunday.
int DailyWeekday(const DailyDate& date);

struct DailyPuzzle {
  std::optional<LevelLayout> layout;  // with its solution recorded
  int par = 0;                        // fewest taps
  std::string error;                  // when no layout could be made
};

// The layout of `date` (named "Daily YYYY-MM-DD").
DailyPuzzle MakeDailyPuzzle(const DailyDate& date);

// Settings keys of the daily puzzle (the game's other keys are untouched by it).
inline constexpr const char* kDailyLastKey = "DailyLast";      // text: date last solved
inline constexpr const char* kDailyStreakKey = "DailyStreak";  // days in a row up to it
inline constexpr const char* kDailyBestKey = "DailyBest";      // longest streak

struct DailyStreak {
  int streak = 0;  // 0 when the last day solved is neither today nor yesterday
  int best = 0;
  bool solved_today = false;
};

// The streak as it stands on `today` (a stored value that is not a date counts as none).
DailyStreak ReadDailyStreak(const engine::SettingsStore& store, const DailyDate& today);
// Notes that `date` was solved: the streak grows when the day before was solved, starts
// again at 1 otherwise, and stays as it is when that date was solved already.
DailyStreak RecordDailyWin(engine::SettingsStore& store, const DailyDate& date);

// The result as text to share, without the board: the date, taps against par, the streak.
std::string DailyShareText(const DailyDate& date, int taps, int par, int streak);

}  // namespace aquaturn
