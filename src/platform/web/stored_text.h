// The browser's stored texts (UTF-16, as localStorage holds them) read as the UTF-8 the game
// parses, refusing any text that has no faithful UTF-8 form.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/utf8.h"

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
  for (std::size_t i = 0; i < units.size();) {
    const std::size_t at = i;
    const char32_t c = engine::NextUtf16Codepoint(units, &i);
    if (c == 0) return refuse("a NUL character", c, at);
    if (c >= 0xDC00 && c <= 0xDFFF) return refuse("a lone low surrogate", c, at);
    if (c >= 0xD800 && c <= 0xDBFF) return refuse("a lone high surrogate", c, at);
    engine::AppendUtf8(c, out);
  }
  return true;
}

}  // namespace aquaturn::web
