// `aquaturn font`: bakes the interface's glyphs from a TrueType font into a distance atlas.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#include <fribidi.h>
#include <stb/stb_truetype.h>

#include "common/png.h"
#include "game/language.h"
#include "platform/common/data_folder.h"
#include "platform/common/replace_file.h"
#include "render/ui_font_atlas.h"

namespace aquaturn::tools {
namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "usage: aquaturn font --out DIR [--ttf FILE] [--split] [--preview]\n"
    "  --out DIR    folder for font.atlas (created when missing)\n"
    "  --split      the right-to-left languages' glyphs apart, in font_<code>.atlas (the\n"
    "               browser loads them when the language is chosen); else all in font.atlas\n"
    "  --ttf FILE   the TrueType font (default Debian's DejaVu Sans Bold)\n"
    "  --preview    also write DIR/font_atlas.png to look at\n";

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// The largest font file read, in bytes: the largest of Debian's Noto fonts is about 20 MB.
constexpr std::uint64_t kMaxFontBytes = 64 << 20;
// Baked at 24 px: drawn three times larger on a 3x phone it is as crisp as a 32-px bake (the
// distance field is resampled, not the glyph), in 60 per cent of the bytes of the download.
constexpr float kBakeSize = 24;  // pixel height the glyphs are baked at
constexpr int kSpread = 4;       // pixels of distance either side of the outline
constexpr int kAtlasWidth = 1024;

std::vector<std::uint32_t> Decode(const std::string& utf8) {
  std::vector<std::uint32_t> out;
  for (std::size_t at = 0; at < utf8.size();) out.push_back(render::NextCodepoint(utf8, &at));
  return out;
}

// Printable ASCII, the letters of the Western European languages, the Spanish marks,
// guillemets, the degree sign, the ellipsis and the middle dot. Latin-1's other signs are left
// out; the letters of every text the game offers come with them besides (FontCommand).
std::vector<std::uint32_t> Codepoints() {
  std::vector<std::uint32_t> out;
  for (std::uint32_t c = 32; c < 127; ++c) out.push_back(c);
  // The letters of Spanish, Portuguese, French, German and Italian, both cases.
  for (std::uint32_t c : Decode("àáâãäæçèéêëìíîïñòóôõöùúûüÿß")) {
    out.push_back(c);
    if (c >= 0xE0 && c != 0xFF) out.push_back(c - 0x20);
  }
  for (std::uint32_t c : {0xA0u, 0xA1u, 0xABu, 0xB0u, 0xBBu, 0xBFu}) out.push_back(c);
  out.push_back(0xB7);
  out.push_back(0x2026);
  return out;
}

bool HasRightToLeft(const std::string& utf8) {
  for (std::uint32_t c : Decode(utf8))
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFEFF)) return true;
  return false;
}

}  // namespace

// A line of text as it is drawn, left to right: fribidi's reordering of a right-to-left
// paragraph (numbers and Latin words keep their own order inside it) with Arabic letters in
// their joined forms (the presentation forms DejaVu Sans draws) and lam-alef ligatures.
std::vector<std::uint32_t> ShapeLine(const std::string& utf8) {
  std::vector<std::uint32_t> logical = Decode(utf8);
  std::vector<FriBidiChar> in(logical.begin(), logical.end());
  std::vector<FriBidiChar> visual(in.size() + 1, 0);
  FriBidiParType base = FRIBIDI_PAR_RTL;
  if (!in.empty() && !fribidi_log2vis(in.data(), static_cast<FriBidiStrIndex>(in.size()), &base,
                                      visual.data(), nullptr, nullptr, nullptr))
    return logical;
  visual.resize(in.size());
  std::vector<std::uint32_t> out;
  // A ligature leaves a filler where its second letter was.
  for (FriBidiChar c : visual)
    if (c != 0xFEFF && c != 0x200D && c != 0x200C) out.push_back(c);
  return out;
}

// Every right-to-left text the game may show in `code`, and each of its words, shaped; and
// the language names, which every language's panel shows.
std::vector<render::FontAtlas::Run> ShapedRuns(const std::string& code) {
  std::map<std::string, std::vector<std::uint32_t>> runs;
  std::vector<std::string> texts = TextsIn(code);
  for (const OfferedLanguage& l : OfferedLanguages()) texts.push_back(l.name);
  {
    for (const std::string& text : texts) {
      if (!HasRightToLeft(text)) continue;
      runs[text] = ShapeLine(text);
      for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        if (HasRightToLeft(word)) runs[word] = ShapeLine(word);
        start = end + 1;
      }
    }
  }
  std::vector<render::FontAtlas::Run> out;
  for (auto& [text, visual] : runs) out.push_back({text, std::move(visual)});
  return out;
}

namespace {

std::uint32_t BigEndian(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int k = 0; k < bytes; ++k) v = (v << 8) | b[at + static_cast<std::size_t>(k)];
  return v;
}

// stb_truetype trusts its input and reads wherever the file's tables point: check that the
// file is a TrueType or OpenType font whose table directory lies inside it, the tables too.
std::string CheckFontFile(const std::vector<unsigned char>& b) {
  if (b.size() < 12) return "not a TrueType font (too short)";
  const std::uint32_t tag = BigEndian(b, 0, 4);
  if (tag != 0x00010000 && tag != 0x74727565 /* true */ && tag != 0x4F54544F /* OTTO */) {
    return "not a TrueType font (no font header)";
  }
  const std::size_t tables = BigEndian(b, 4, 2);
  if (12 + tables * 16 > b.size()) return "not a TrueType font (its table directory is cut short)";
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t entry = 12 + i * 16;
    const std::uint64_t offset = BigEndian(b, entry + 8, 4), length = BigEndian(b, entry + 12, 4);
    if (offset + length > b.size())
      return "not a TrueType font (a table lies past the end of the file)";
  }
  return "";
}

std::string Bake(const std::vector<unsigned char>& ttf, std::vector<std::uint32_t> codepoints,
                 std::vector<render::FontAtlas::Run> runs, render::FontAtlas* atlas) {
  if (std::string e = CheckFontFile(ttf); !e.empty()) return e;
  stbtt_fontinfo font;
  if (!stbtt_InitFont(&font, ttf.data(), 0)) {
    return "not a TrueType font";
  }
  const float scale = stbtt_ScaleForPixelHeight(&font, kBakeSize);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  atlas->size = kBakeSize;
  atlas->ascent = static_cast<float>(ascent) * scale;
  atlas->descent = static_cast<float>(descent) * scale;
  atlas->spread = kSpread;
  atlas->width = kAtlasWidth;

  struct Bitmap {
    render::FontGlyph glyph;
    std::vector<std::uint8_t> pixels;
  };
  std::vector<Bitmap> bitmaps;
  atlas->runs = std::move(runs);
  std::sort(codepoints.begin(), codepoints.end());
  codepoints.erase(std::unique(codepoints.begin(), codepoints.end()), codepoints.end());
  for (std::uint32_t cp : codepoints) {
    const int index = stbtt_FindGlyphIndex(&font, static_cast<int>(cp));
    if (index == 0 && cp != 32) continue;  // not in this font
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font, index, &advance, &bearing);
    Bitmap b;
    b.glyph.codepoint = cp;
    b.glyph.advance = static_cast<float>(advance) * scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    const float per_pixel = 128.0f / kSpread;
    unsigned char* sdf =
        stbtt_GetGlyphSDF(&font, scale, index, kSpread, 128, per_pixel, &w, &h, &xoff, &yoff);
    if (sdf) {
      b.pixels.assign(sdf, sdf + w * h);
      stbtt_FreeSDF(sdf, nullptr);
      b.glyph.width = static_cast<std::uint16_t>(w);
      b.glyph.height = static_cast<std::uint16_t>(h);
      b.glyph.offset_x = static_cast<float>(xoff);
      b.glyph.offset_y = static_cast<float>(yoff);
    }
    bitmaps.push_back(std::move(b));
  }

  // Shelf packing, one pixel apart, in codepoint order (the glyphs are of similar height).
  int x = 1, y = 1, shelf = 0;
  for (Bitmap& b : bitmaps) {
    if (x + b.glyph.width + 1 > kAtlasWidth) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    b.glyph.x = static_cast<std::uint16_t>(x);
    b.glyph.y = static_cast<std::uint16_t>(y);
    x += b.glyph.width + 1;
    shelf = std::max(shelf, static_cast<int>(b.glyph.height));
  }
  const int height = y + shelf + 1;
  atlas->height = height;
  atlas->pixels.assign(static_cast<std::size_t>(kAtlasWidth) * static_cast<std::size_t>(height), 0);
  for (const Bitmap& b : bitmaps) {
    for (int row = 0; row < b.glyph.height; ++row) {
      std::copy_n(b.pixels.begin() + row * b.glyph.width, b.glyph.width,
                  atlas->pixels.begin() + (b.glyph.y + row) * kAtlasWidth + b.glyph.x);
    }
    atlas->glyphs.push_back(b.glyph);
  }
  return "";
}

}  // namespace

int FontCommand(int argc, char** argv) {
  std::string out, ttf_path = kDefaultFont;
  bool preview = false, split = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--preview" || arg == "--split") {
      (arg == "--preview" ? preview : split) = true;
      continue;
    }
    if ((arg == "--out" || arg == "--ttf") && i + 1 < argc) {
      (arg == "--out" ? out : ttf_path) = argv[++i];
      continue;
    }
    std::cerr << "aquaturn font: " << arg
              << (arg == "--out" || arg == "--ttf" ? ": missing value" : ": unknown option")
              << " (see --help)\n";
    return 2;
  }
  if (out.empty()) {
    std::cerr << "aquaturn font: --out: no folder given (see --help)\n";
    return 2;
  }
  std::string bytes, why;
  if (!platform::ReadWholeFile(ttf_path, kMaxFontBytes, "a font", &bytes, &why)) {
    std::cerr << "aquaturn font: " << ttf_path << ": cannot open the font: " << why
              << " (Debian: apt-get install fonts-dejavu-core)\n";
    return 1;
  }
  const std::vector<unsigned char> ttf(bytes.begin(), bytes.end());
  // The interface's own letters (every language's names shaped in), then each right-to-left
  // language's glyphs and shaped texts on their own.
  render::FontAtlas atlas;
  std::vector<render::FontAtlas::Run> names;
  for (const OfferedLanguage& l : OfferedLanguages())
    if (HasRightToLeft(l.name)) names.push_back({l.name, ShapeLine(l.name)});
  std::vector<std::uint32_t> base = Codepoints();
  for (const auto& run : names) base.insert(base.end(), run.visual.begin(), run.visual.end());
  for (const OfferedLanguage& l : OfferedLanguages())
    if (!l.right_to_left)
      for (const std::string& text : TextsIn(l.code))
        for (std::uint32_t c : Decode(text))
          if (c >= 0xA0 && c < 0x0590) base.push_back(c);
  if (std::string error = Bake(ttf, base, names, &atlas); !error.empty()) {
    std::cerr << "aquaturn font: " << ttf_path << ": " << error << "\n";
    return 1;
  }
  std::vector<std::pair<std::string, render::FontAtlas>> languages;
  for (const OfferedLanguage& l : OfferedLanguages()) {
    if (!l.right_to_left) continue;
    std::vector<render::FontAtlas::Run> runs = ShapedRuns(l.code);
    std::vector<std::uint32_t> own;
    for (const auto& run : runs)
      for (std::uint32_t c : run.visual)
        if (atlas.Find(c) == nullptr || atlas.Find(c)->codepoint != c) own.push_back(c);
    render::FontAtlas more;
    if (std::string error = Bake(ttf, own, runs, &more); !error.empty()) {
      std::cerr << "aquaturn font: " << ttf_path << ": " << error << "\n";
      return 1;
    }
    languages.emplace_back(l.code, std::move(more));
  }
  if (!split) {
    for (const auto& [code, more] : languages) {
      std::string error;
      if (!atlas.Merge(more, &error)) {
        std::cerr << "aquaturn font: " << code << ": " << error << "\n";
        return 1;
      }
    }
  }
  std::error_code ec;
  fs::create_directories(out, ec);
  auto write = [&](const std::string& name, const render::FontAtlas& a) {
    const std::string path = (fs::path(out) / name).string();
    const std::vector<std::uint8_t> bytes = a.Serialize();
    std::string why;
    if (platform::ReplaceFile(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &why,
            false))
      return true;
    std::cerr << "aquaturn font: " << path << ": cannot write the atlas: " << why << "\n";
    return false;
  };
  if (!write("font.atlas", atlas)) return 1;
  if (split)
    for (const auto& [code, more] : languages)
      if (!write("font_" + code + ".atlas", more)) return 1;
  if (preview) {
    const std::string png = (fs::path(out) / "font_atlas.png").string();
    std::vector<std::uint8_t> rgb;
    for (std::uint8_t v : atlas.pixels) rgb.insert(rgb.end(), {v, v, v});
    if (!WritePng(png, atlas.width, atlas.height, 3, rgb.data())) {
      std::cerr << "aquaturn font: " << png << ": cannot write the picture\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace aquaturn::tools
