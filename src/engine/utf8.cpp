// Decoding and repairing UTF-8; UTF-16 to and from codepoints.
#include "engine/utf8.h"

namespace engine {

char32_t NextCodepoint(std::string_view s, std::size_t* at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t b0 = byte(*at);
  if (b0 < 0x80) {
    ++*at;
    return b0;
  }
  // The lead byte gives the length and the range the second byte must lie in, which rules
  // out overlong forms, surrogates and values above U+10FFFF.
  int extra = 0;
  std::uint8_t low = 0x80, high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    ++*at;
    return 0xFFFD;
  }
  if (s.size() - *at <= static_cast<std::size_t>(extra)) {
    ++*at;
    return 0xFFFD;
  }
  char32_t cp = b0 & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    const std::uint8_t b = byte(*at + static_cast<std::size_t>(k));
    const std::uint8_t lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
    if (b < lo || b > hi) {
      ++*at;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3Fu);
  }
  *at += static_cast<std::size_t>(extra) + 1;
  return cp;
}

bool IsValidUtf8(std::string_view s) {
  for (std::size_t at = 0; at < s.size();) {
    const std::size_t from = at;
    // A well-formed U+FFFD (EF BF BD) moves three bytes; a replaced bad byte moves one.
    if (NextCodepoint(s, &at) == 0xFFFD && at - from == 1) return false;
  }
  return true;
}

void AppendUtf8(char32_t cp, std::string* out) {
  if ((cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

char32_t NextUtf16Codepoint(std::u16string_view units, std::size_t* at) {
  const char32_t unit = units[*at];
  ++*at;
  if (unit >= 0xD800 && unit < 0xDC00 && *at < units.size() && units[*at] >= 0xDC00 &&
      units[*at] < 0xE000) {
    return 0x10000 + ((unit - 0xD800) << 10) + (units[(*at)++] - 0xDC00);
  }
  return unit;
}

void AppendUtf16(char32_t cp, std::u16string* out) {
  if ((cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x10000) {
    out->push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

std::string ValidUtf8(std::string_view s) {
  if (IsValidUtf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  for (std::size_t at = 0; at < s.size();) AppendUtf8(NextCodepoint(s, &at), &out);
  return out;
}

}  // namespace engine
