// Reading the options' numbers.
#include "common/numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "game/play_record.h"

namespace aquaturn::tools {

bool ParseWhole(const std::string& text, long long min, long long max, long long* out) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end || errno == ERANGE || v < min || v > max) return false;
  *out = v;
  return true;
}

bool ParseWhole(const std::string& text, int min, int max, int* out) {
  long long v = 0;
  if (!ParseWhole(text, static_cast<long long>(min), static_cast<long long>(max), &v)) return false;
  *out = static_cast<int>(v);
  return true;
}

bool ParseDecimal(const std::string& text, double min, double max, double* out) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end || !std::isfinite(v) || v < min || v > max) return false;
  *out = v;
  return true;
}

bool ParseGameTime(const std::string& text, double* seconds) {
  return ParseDecimal(text, 0, kMaxPlaySeconds, seconds);
}

std::string NotAGameTime() {
  return "not a game time in seconds (0 .. " +
         std::to_string(static_cast<long long>(kMaxPlaySeconds)) + ")";
}

}  // namespace aquaturn::tools
