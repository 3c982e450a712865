// The interface font: glyphs baked as a signed-distance atlas, its file format and text layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/utf8.h"

namespace render {

// One glyph's place in the atlas and its metrics, in pixels of the size it was baked at.
struct FontGlyph {
  std::uint32_t codepoint = 0;
  std::uint16_t x = 0, y = 0, width = 0, height = 0;  // atlas pixels, rows from the top
  float offset_x = 0;                                 // from the pen to the bitmap's left edge
  float offset_y = 0;  // from the baseline to the bitmap's top edge, downwards positive
  float advance = 0;   // pen movement to the next glyph
};

// The file "font.atlas" (all numbers little-endian): "AQFONT2\0"; u32 width, height; f32 size
// (baked pixel height), ascent, descent (negative), spread (distance in pixels from the edge to
// value 0 or 255); u32 glyph count; per glyph u32 codepoint, u16 x, y, width, height, f32
// offset_x, offset_y, advance; then width * height bytes of distance, 128 on the outline, more
// inside, rows from the top, each row after the first stored as its difference from the row
// above (byte minus the byte above, modulo 256). Optionally then "RUNS", u32 run count and per run
// u32 bytes and the bytes of a text (UTF-8, logical order), u32 count and the codepoints it is
// drawn with, left to right (shaped when the atlas was baked: Arabic joined, right-to-left text
// reversed).
//
// Lines are drawn left to right from their codepoints, unless a line holds right-to-left
// letters (Hebrew, Arabic): then a line that is a shaped run is drawn as that run, and any
// other line word by word (a word that is a shaped run as that run, another right-to-left word
// reversed, a number or Latin word as it is), the words from right to left when the line's
// first letter reads right to left.
struct FontAtlas {
  int width = 0;
  int height = 0;
  float size = 0;
  float ascent = 0;
  float descent = 0;
  float spread = 0;
  std::vector<FontGlyph> glyphs;  // by ascending codepoint
  std::vector<std::uint8_t> pixels;
  struct Run {
    std::string text;                   // logical order, UTF-8
    std::vector<std::uint32_t> visual;  // drawn left to right
  };
  std::vector<Run> runs;  // by ascending text

  std::vector<std::uint8_t> Serialize() const;
  // nullopt and the reason (after `where` and ": ", unless `where` is empty) when the bytes are
  // not a whole atlas.
  static std::optional<FontAtlas> Parse(const std::vector<std::uint8_t>& bytes,
                                        const std::string& where, std::string* error);

  // The glyph of a codepoint; a missing one falls back to '?', then nullptr.
  const FontGlyph* Find(std::uint32_t codepoint) const;
  // Width of a UTF-8 line at the baked size, pixels.
  float Measure(std::string_view utf8) const;
  // The codepoints of a UTF-8 line in the order they are drawn, left to right (see above).
  // Reuses `out`'s room.
  void VisualLine(std::string_view utf8, std::vector<std::uint32_t>* out) const;
  const Run* FindRun(std::string_view utf8) const;
  // Takes in the glyphs and runs of `more` (an atlas baked at the same size and width, such as
  // a language's own glyphs): its pixels go below these; a codepoint or run already here stays.
  // False, changing nothing, when the two do not fit together.
  bool Merge(const FontAtlas& more, std::string* error);
};

// The game's one UTF-8 decoder: a broken sequence gives U+FFFD and skips one byte.
using engine::NextCodepoint;

}  // namespace render
