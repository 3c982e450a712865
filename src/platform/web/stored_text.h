// The browser's stored texts (UTF-16, as localStorage holds them) read as the UTF-8 the game
// parses, refusing any text that has no faithful UTF-8 form.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace aquaturn::web {

// Converts `units` to UTF-8 in `*out`. A text that UTF-8 cannot carry as it is gives false and
// `*problem` naming what and where (the offset counts UTF-16 units from 0, as a script's string
// index does): a surrogate without its partner (a script can store one; converted, it would
// turn into another character or swallow the next one), or a NUL (C strings and the store's
// JSON end there, so the rest of the text would silently drop out of the store).
inline bool StoredTextToUtf8(std::u16string_view units, std::string* out, std::string* problem) {
  out->clear();
  out->reserve(units.size());
  auto refuse = [&](const char* what, char32_t unit, std::size_t at) {
    char text[160];
    std::snprintf(text, sizeof text, "holds %s (U+%04X) at UTF-16 offset %zu", what,
                  static_cast<unsigned>(unit), at);
    *problem = text;
    out->clear();
    return false;
  };
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c == 0) return refuse("a NUL character", c, i);
    if (c >= 0xDC00 && c <= 0xDFFF) return refuse("a lone low surrogate", c, i);
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
        return refuse("a lone high surrogate", c, i);
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (c >> 6)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (c >> 12)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (c >> 18)));
      out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return true;
}

}  // namespace aquaturn::web
