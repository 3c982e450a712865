// The numbers of the subcommands' options, read one way for every subcommand.
#pragma once

#include <string>

namespace aquaturn::tools {

// A decimal whole number in [min, max] that is the whole of `text`; one beyond the 64-bit range
// is refused, not clamped to its end.
bool ParseWhole(const std::string& text, long long min, long long max, long long* out);
// The same into an int (the range must fit one).
bool ParseWhole(const std::string& text, int min, int max, int* out);
// A finite decimal number in [min, max] that is the whole of `text`.
bool ParseDecimal(const std::string& text, double min, double max, double* out);
// A game time in seconds from 0 to the longest play (kMaxPlaySeconds), as `run --time` and
// `shot --at` take it; NotAGameTime() is what a refusal says of it.
bool ParseGameTime(const std::string& text, double* seconds);
std::string NotAGameTime();  // "not a game time in seconds (0 .. 36000)"

}  // namespace aquaturn::tools
