// Reading and writing the font atlas file, and the width of a line of text.
#include "render/ui_font_atlas.h"

#include <algorithm>
#include <cstring>

namespace render {
namespace {

constexpr char kMagic[8] = {'A', 'Q', 'F', 'O', 'N', 'T', '1', '\0'};
constexpr std::size_t kGlyphBytes = 4 + 4 * 2 + 3 * 4;
constexpr int kLargestSide = 4096;

template <class T>
void Put(std::vector<std::uint8_t>& out, T v) {
  std::uint8_t b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  out.insert(out.end(), b, b + sizeof(T));  // the machines we build for are little-endian
}

class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  template <class T>
  bool Get(T* v) {
    if (bytes_.size() - at_ < sizeof(T)) return false;
    std::memcpy(v, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return true;
  }
  std::size_t left() const { return bytes_.size() - at_; }
  std::size_t at() const { return at_; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<std::uint8_t> FontAtlas::Serialize() const {
  std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(width));
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(height));
  for (float f : {size, ascent, descent, spread}) Put(out, f);
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(glyphs.size()));
  for (const FontGlyph& g : glyphs) {
    Put(out, g.codepoint);
    for (std::uint16_t v : {g.x, g.y, g.width, g.height}) Put(out, v);
    for (float f : {g.offset_x, g.offset_y, g.advance}) Put(out, f);
  }
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

std::optional<FontAtlas> FontAtlas::Parse(const std::vector<std::uint8_t>& bytes,
                                          const std::string& where, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<FontAtlas> {
    if (error) *error = where.empty() ? why : where + ": " + why;
    return std::nullopt;
  };
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    return fail("not a font atlas (the build makes it with: aquaturn font)");
  }
  Reader in(bytes);
  char magic[8];
  in.Get(&magic);
  FontAtlas a;
  std::uint32_t w = 0, h = 0, count = 0;
  if (!in.Get(&w) || !in.Get(&h) || !in.Get(&a.size) || !in.Get(&a.ascent) || !in.Get(&a.descent) ||
      !in.Get(&a.spread) || !in.Get(&count)) {
    return fail("cut short in the header");
  }
  if (w == 0 || h == 0 || w > kLargestSide || h > kLargestSide) {
    return fail("atlas size " + std::to_string(w) + " x " + std::to_string(h) +
                " is not 1 .. 4096 a side");
  }
  if (!(a.size > 0) || !(a.spread > 0)) return fail("glyph size and spread must be positive");
  if (count > in.left() / kGlyphBytes)
    return fail("cut short in the glyph table (" + std::to_string(count) + " glyphs)");
  a.width = static_cast<int>(w);
  a.height = static_cast<int>(h);
  a.glyphs.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    FontGlyph& g = a.glyphs[i];
    in.Get(&g.codepoint);
    in.Get(&g.x);
    in.Get(&g.y);
    in.Get(&g.width);
    in.Get(&g.height);
    in.Get(&g.offset_x);
    in.Get(&g.offset_y);
    in.Get(&g.advance);
    if (g.x + g.width > w || g.y + g.height > h) {
      return fail("glyph U+" + std::to_string(g.codepoint) + " lies outside the atlas");
    }
    if (i > 0 && g.codepoint <= a.glyphs[i - 1].codepoint)
      return fail("glyphs not in ascending codepoint order");
  }
  const std::size_t pixel_count = static_cast<std::size_t>(w) * h;
  if (in.left() != pixel_count) {
    return fail("has " + std::to_string(in.left()) + " bytes of pixels, not " +
                std::to_string(pixel_count));
  }
  a.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(in.at()), bytes.end());
  return a;
}

const FontGlyph* FontAtlas::Find(std::uint32_t codepoint) const {
  auto it = std::lower_bound(glyphs.begin(), glyphs.end(), codepoint,
                             [](const FontGlyph& g, std::uint32_t c) { return g.codepoint < c; });
  if (it != glyphs.end() && it->codepoint == codepoint) return &*it;
  return codepoint == '?' ? nullptr : Find('?');
}

float FontAtlas::Measure(std::string_view utf8) const {
  float w = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    if (const FontGlyph* g = Find(NextCodepoint(utf8, &at))) w += g->advance;
  }
  return w;
}

}  // namespace render
