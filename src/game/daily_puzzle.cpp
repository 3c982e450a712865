// The daily puzzle: calendar arithmetic, the weekday recipes, the streak and the shared text.
#include "game/daily_puzzle.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "game/levels/level_generator.h"
#include "game/progress.h"

namespace aquaturn {
namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

std::uint64_t Mix(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Monday to Sunday: the week climbs from a small board with one bowl to a large one with
// several sources, crossings or double bends and decoys. Every network stays at 25 pieces or
// fewer, so the water fills it well within the time a level may take.
Recipe WeekdayRecipe(int weekday) {
  Recipe r;
  r.decoy_types = {kBend, kBend, kStraight, kStraight, kJunction};
  switch (weekday) {
    case 0:  // Monday
      r.columns = 4, r.rows = 4, r.destinations = 1, r.decoys = 2;
      r.min_taps = 5, r.max_taps = 10, r.min_path = 3, r.max_path = 5;
      break;
    case 1:  // Tuesday
      r.columns = 4, r.rows = 5, r.destinations = 2, r.decoys = 3;
      r.min_taps = 7, r.max_taps = 13, r.min_path = 2, r.max_path = 5;
      break;
    case 2:  // Wednesday
      r.columns = 4, r.rows = 5, r.source_kinds = {1, 1}, r.destinations = 2, r.crossings = 1;
      r.decoys = 3, r.min_taps = 8, r.max_taps = 14, r.min_path = 3, r.max_path = 5;
      break;
    case 3:  // Thursday
      r.columns = 5, r.rows = 5, r.source_kinds = {1, 3}, r.destinations = 2, r.decoys = 4;
      r.min_taps = 9, r.max_taps = 16, r.min_path = 3, r.max_path = 6;
      break;
    case 4:  // Friday
      r.columns = 5, r.rows = 5, r.destinations = 3, r.four_ways = 1, r.decoys = 4;
      r.decoy_types = {kBend, kBend, kStraight, kStraight, kJunction, kFourWay};
      r.min_taps = 10, r.max_taps = 18, r.min_path = 3, r.max_path = 6;
      break;
    case 5:  // Saturday
      r.columns = 5, r.rows = 6, r.source_kinds = {1, 1}, r.destinations = 2, r.double_bends = 1;
      r.decoy_types = {kBend, kBend, kStraight, kStraight, kJunction, kDoubleBend};
      r.decoys = 6, r.min_taps = 11, r.max_taps = 20, r.min_path = 3, r.max_path = 6;
      break;
    default:  // Sunday
      r.columns = 6, r.rows = 6, r.source_kinds = {2, 1, 3}, r.destinations = 3, r.crossings = 1;
      r.decoy_types = {kBend, kBend, kStraight, kStraight, kJunction, kFourWay, kCrossing};
      r.decoys = 8, r.min_taps = 13, r.max_taps = 24, r.min_path = 3, r.max_path = 6;
      break;
  }
  r.max_attempts = 4000;
  r.max_total_solver_steps = 8'000'000;
  return r;
}

// Seeds tried for one date before the puzzle gives up.
constexpr int kSeedsPerDate = 8;

}  // namespace

bool ParseDailyDate(const std::string& text, std::string* error, DailyDate* date) {
  auto digits = [&text](std::size_t from, std::size_t count, int* out) {
    int v = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      v = v * 10 + (text[i] - '0');
    }
    *out = v;
    return true;
  };
  DailyDate d;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(0, 4, &d.year) ||
      !digits(5, 2, &d.month) || !digits(8, 2, &d.day)) {
    *error = "a date is written YYYY-MM-DD";
    return false;
  }
  if (d.year < kDailyFirstYear || d.year > kDailyLastYear) {
    *error = "year " + std::to_string(d.year) + " is outside " + std::to_string(kDailyFirstYear) +
             " .. " + std::to_string(kDailyLastYear);
    return false;
  }
  if (d.month < 1 || d.month > 12) {
    *error = "month " + std::to_string(d.month) + " is not 1 .. 12";
    return false;
  }
  if (d.day < 1 || d.day > DaysInMonth(d.year, d.month)) {
    *error =
        FormatDailyDate({d.year, d.month, 1}).substr(0, 7) + " has no day " + std::to_string(d.day);
    return false;
  }
  if (date) *date = d;
  return true;
}

std::string FormatDailyDate(const DailyDate& date) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
  return buffer;
}

// Days from the civil date by eras of 400 years (146097 days each), so the arithmetic is the
// same integer steps on every build.
long long DaysFromDate(const DailyDate& date) {
  const long long y = date.year - (date.month <= 2 ? 1 : 0);
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long m = date.month;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DailyDate DateFromDays(long long days) {
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

int DailyWeekday(const DailyDate& date) {
  // 1970-01-01 was a Thursday (3 counting from Monday).
  const long long d = DaysFromDate(date);
  return static_cast<int>(((d % 7) + 7 + 3) % 7);
}

DailyPuzzle MakeDailyPuzzle(const DailyDate& date) {
  DailyPuzzle puzzle;
  const long long day = DaysFromDate(date);
  Recipe recipe = WeekdayRecipe(DailyWeekday(date));
  recipe.name = "Daily " + FormatDailyDate(date);
  std::string reasons;
  for (int k = 0; k < kSeedsPerDate; ++k) {
    const std::uint64_t seed = Mix(static_cast<std::uint64_t>(day) * kSeedsPerDate + k);
    GenerateResult made = GenerateLayout(recipe, seed);
    if (made.layout) {
      puzzle.layout = std::move(made.layout);
      puzzle.par = made.solve.taps_needed;
      return puzzle;
    }
    reasons = made.error;
  }
  puzzle.error = "daily puzzle " + FormatDailyDate(date) + ": " + reasons;
  return puzzle;
}

DailyStreak ReadDailyStreak(const engine::SettingsStore& store, const DailyDate& today) {
  DailyStreak s;
  s.best = std::max(0, store.GetInt(kDailyBestKey, 0));
  std::string error;
  DailyDate last;
  if (!ParseDailyDate(store.GetString(kDailyLastKey, ""), &error, &last)) return s;
  const long long gap = DaysFromDate(today) - DaysFromDate(last);
  if (gap == 0 || gap == 1) s.streak = std::max(1, store.GetInt(kDailyStreakKey, 1));
  s.solved_today = gap == 0;
  s.best = std::max(s.best, s.streak);
  return s;
}

DailyStreak RecordDailyWin(engine::SettingsStore& store, const DailyDate& date) {
  DailyStreak s = ReadDailyStreak(store, date);
  if (s.solved_today) return s;
  // A solve of an older date than the last one (a shared puzzle from the past) keeps the
  // streak as it is.
  std::string error;
  DailyDate last;
  if (ParseDailyDate(store.GetString(kDailyLastKey, ""), &error, &last) &&
      DaysFromDate(last) > DaysFromDate(date)) {
    return s;
  }
  s.streak = s.streak + 1;
  s.best = std::max(s.best, s.streak);
  s.solved_today = true;
  store.SetString(kDailyLastKey, FormatDailyDate(date));
  store.SetInt(kDailyStreakKey, s.streak);
  store.SetInt(kDailyBestKey, s.best);
  return s;
}

std::string DailyShareText(const DailyDate& date, int taps, int par, int streak) {
  std::string text = "Aquaturn daily " + FormatDailyDate(date) + ": " + std::to_string(taps) +
                     (taps == 1 ? " tap" : " taps") + ", par " + std::to_string(par);
  // The stars the level map would give the win, drawn as text.
  const int stars = StarsFor(taps, par);
  text += " ";
  for (int i = 0; i < 3; ++i) text += i < stars ? "\u2605" : "\u2606";
  if (streak > 1) text += "\nStreak: " + std::to_string(streak) + " days";
  return text;
}

}  // namespace aquaturn
