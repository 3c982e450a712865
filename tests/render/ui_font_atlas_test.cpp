// The font atlas: the build's glyphs, the file's checks, UTF-8 and line widths.
#include "render/ui_font_atlas.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "build_font.h"

namespace render {
namespace {

std::vector<std::uint32_t> Decode(std::string_view text) {
  std::vector<std::uint32_t> out;
  for (std::size_t at = 0; at < text.size();) out.push_back(NextCodepoint(text, &at));
  return out;
}

TEST(FontAtlasTest, TheBuildsAtlasHasEveryLetterTheInterfaceWrites) {
  const std::string path = aquaturn::test::BuildFontPath();
  const std::vector<std::uint8_t> bytes = aquaturn::test::BuildFontBytes();
  ASSERT_FALSE(bytes.empty()) << path;
  std::string error;
  auto atlas = FontAtlas::Parse(bytes, path, &error);
  ASSERT_TRUE(atlas) << error;
  std::string letters;
  for (char c = '!'; c <= '~'; ++c) letters += c;
  letters += "áéíóúñüçãõâêôà¿¡ÁÉÍÓÚÑÜÇÃÕÂÊÔÀ";
  for (std::uint32_t cp : Decode(letters)) {
    const FontGlyph* g = atlas->Find(cp);
    ASSERT_NE(g, nullptr) << "U+" << std::hex << cp;
    EXPECT_EQ(g->codepoint, cp) << "U+" << std::hex << cp << " fell back to another glyph";
    // Its bitmap holds the outline: values on both sides of 128.
    int inside = 0, outside = 0;
    for (int y = 0; y < g->height; ++y) {
      for (int x = 0; x < g->width; ++x) {
        const std::uint8_t v =
            atlas->pixels[static_cast<std::size_t>(g->y + y) * atlas->width + g->x + x];
        inside += v > 140;  // a thin stroke ('|', '_') peaks not far above the outline
        outside += v < 96;
      }
    }
    EXPECT_GT(inside, 0) << "U+" << std::hex << cp;
    EXPECT_GT(outside, 0) << "U+" << std::hex << cp;
  }
  EXPECT_GT(atlas->Find(' ')->advance, 0);
}

FontAtlas Small() {
  FontAtlas a;
  a.width = 4;
  a.height = 2;
  a.size = 32;
  a.ascent = 24;
  a.descent = -8;
  a.spread = 5;
  a.glyphs = {{'?', 0, 0, 2, 2, 0, -2, 10}, {'A', 2, 0, 2, 2, 1, -2, 20}};
  a.pixels = {0, 255, 128, 7, 1, 2, 3, 4};
  return a;
}

TEST(FontAtlasTest, AnAtlasReadsBackAsWrittenAndABrokenOneIsRefusedWithItsReason) {
  std::string error;
  auto back = FontAtlas::Parse(Small().Serialize(), "font.atlas", &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->pixels, Small().pixels);
  ASSERT_EQ(back->glyphs.size(), 2u);
  EXPECT_EQ(back->glyphs[1].advance, 20);
  EXPECT_EQ(back->Measure("AA?"), 50);
  EXPECT_EQ(back->Measure("Añ"), 30) << "a letter the atlas lacks is drawn as '?'";

  const std::size_t header = 8 + 4 * 4 + 4 * 2;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  auto with = [](auto change) {
    FontAtlas a = Small();
    change(a);
    return a.Serialize();
  };
  std::vector<std::uint8_t> whole = Small().Serialize();
  // The second row is stored as its difference from the first, modulo 256.
  EXPECT_EQ(std::vector<std::uint8_t>(whole.end() - 8, whole.end()),
            (std::vector<std::uint8_t>{0, 255, 128, 7, 1, 3, 131, 253}));
  std::vector<std::uint8_t> huge_count = whole;
  huge_count[header] = 0xFF;
  huge_count[header + 1] = 0xFF;
  huge_count[header + 2] = 0xFF;
  huge_count[header + 3] = 0x7F;
  const Case cases[] = {
      {"empty", {}, "not a font atlas"},
      {"another file", {'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0}, "not a font atlas"},
      {"cut in the header", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 14),
       "cut short in the header"},
      {"a glyph count past the end", huge_count, "cut short in the glyph table"},
      {"a pixel missing", std::vector<std::uint8_t>(whole.begin(), whole.end() - 1),
       "bytes of pixels, not 8"},
      {"a glyph outside", with([](FontAtlas& a) { a.glyphs[1].x = 3; }), "lies outside the atlas"},
      {"glyphs out of order", with([](FontAtlas& a) { std::swap(a.glyphs[0], a.glyphs[1]); }),
       "ascending"},
      {"no size", with([](FontAtlas& a) { a.size = 0; }), "must be positive"},
      {"no width", with([](FontAtlas& a) { a.width = 0; }), "is not 1 .. 4096"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    error.clear();
    EXPECT_FALSE(FontAtlas::Parse(c.bytes, "build/font/font.atlas", &error));
    EXPECT_NE(error.find("build/font/font.atlas: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(FontAtlasTest, Utf8DecodesLatinLettersAndSkipsBrokenBytesOneByOne) {
  EXPECT_EQ(Decode("¿Año?"), (std::vector<std::uint32_t>{0xBF, 'A', 0xF1, 'o', '?'}));
  EXPECT_EQ(Decode("…"), (std::vector<std::uint32_t>{0x2026}));
  struct Case {
    std::string text;
    std::vector<std::uint32_t> codepoints;
  };
  const Case cases[] = {
      {"a\xC3", {'a', 0xFFFD}},        // cut at the end
      {"\xE2\x80", {0xFFFD, 0xFFFD}},  // cut three-byte sequence
      {"\xFFz", {0xFFFD, 'z'}},        // never a lead byte
      {"\xC3(", {0xFFFD, '('}},        // a lead byte without its follower
      {std::string("\0b", 2), {0, 'b'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.text), c.codepoints) << c.text;
}

}  // namespace
}  // namespace render
