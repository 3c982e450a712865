// Host name check for the web host of the build settings.
#include "game/host_name.h"

namespace aquaturn {

bool IsHostName(const std::string& host) {
  constexpr std::size_t kMaxHost = 253;
  constexpr std::size_t kMaxLabel = 63;
  if (host.empty() || host.size() > kMaxHost) return false;
  std::size_t label = 0;  // characters of the current label so far
  char previous = '.';
  for (char c : host) {
    const bool letter_or_digit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (c == '.') {
      if (label == 0 || previous == '-') return false;
      label = 0;
    } else if (letter_or_digit || c == '-') {
      if (c == '-' && label == 0) return false;
      if (++label > kMaxLabel) return false;
    } else {
      return false;
    }
    previous = c;
  }
  return label > 0 && previous != '-';
}

}  // namespace aquaturn
