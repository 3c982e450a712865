// UTF-8 text: the one decoder of the game (the interface font, right-to-left reversal, the
// developer panel) and the repair of text that must be valid before a JSON writer sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The codepoint at s[*at], moving *at past it. A byte that does not start a well-formed
// sequence (a stray follower, a cut-off or overlong sequence, a surrogate, a value above
// U+10FFFF) gives U+FFFD and moves one byte, so each bad byte is one replacement character.
char32_t NextCodepoint(std::string_view s, std::size_t* at);

// Whether every byte of `s` belongs to a well-formed sequence.
bool IsValidUtf8(std::string_view s);

// `s` with every bad byte replaced by U+FFFD (as NextCodepoint reads it); valid text comes
// back unchanged. What file names, log lines and service texts go through before they are
// written as JSON, which must be valid UTF-8.
std::string ValidUtf8(std::string_view s);

// Appends the UTF-8 form of a codepoint (U+FFFD for a surrogate or a value above U+10FFFF).
void AppendUtf8(char32_t codepoint, std::string* out);

}  // namespace engine
