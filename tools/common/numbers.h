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

}  // namespace aquaturn::tools
