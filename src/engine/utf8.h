// UTF-8 text: the one decoder of the game (the interface font, right-to-left reversal, the
// developer panel), the repair of text that must be valid before a JSON writer sees it, and
// the one way to and from UTF-16 (the reversal's units, the browser's stored texts).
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

// The codepoint at units[*at] of UTF-16 text, moving *at past it: a high surrogate followed by
// a low one is one codepoint; a surrogate without its partner comes back as itself (0xD800 ..
// 0xDFFF) and moves one unit, so it never swallows the unit after it. A caller refuses it or
// lets AppendUtf8 write it as U+FFFD.
char32_t NextUtf16Codepoint(std::u16string_view units, std::size_t* at);

// Appends the UTF-16 form of a codepoint (U+FFFD for a surrogate or a value above U+10FFFF).
void AppendUtf16(char32_t codepoint, std::u16string* out);

}  // namespace engine
