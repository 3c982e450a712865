// Reading and writing the font atlas file, and the width of a line of text.
#include "render/ui_font_atlas.h"

#include <algorithm>
#include <cstring>

namespace render {
namespace {

constexpr char kMagic[8] = {'A', 'Q', 'F', 'O', 'N', 'T', '2', '\0'};
constexpr std::size_t kGlyphBytes = 4 + 4 * 2 + 3 * 4;
constexpr int kLargestSide = 4096;

template <class T>
void Put(std::vector<std::uint8_t>& out, T v) {
  // Grown first and copied into, not inserted from a small array: GCC 12 at -O3 takes that
  // insert for a copy past the array's end and warns.
  const std::size_t at = out.size();
  out.resize(at + sizeof(T));
  std::memcpy(out.data() + at, &v, sizeof(T));  // the machines we build for are little-endian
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
  // Each row as its difference from the row above: a distance field changes slowly from row
  // to row, so the differences are small and repeat, and the download compresses them better
  // (3 KB less of the browser's data package).
  const std::size_t row = static_cast<std::size_t>(width);
  for (std::size_t k = 0; k < pixels.size(); ++k)
    out.push_back(static_cast<std::uint8_t>(pixels[k] - (k >= row ? pixels[k - row] : 0)));
  if (!runs.empty()) {
    out.insert(out.end(), {'R', 'U', 'N', 'S'});
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(runs.size()));
    for (const Run& r : runs) {
      Put<std::uint32_t>(out, static_cast<std::uint32_t>(r.text.size()));
      out.insert(out.end(), r.text.begin(), r.text.end());
      Put<std::uint32_t>(out, static_cast<std::uint32_t>(r.visual.size()));
      for (std::uint32_t c : r.visual) Put(out, c);
    }
  }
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
  if (in.left() < pixel_count || (in.left() > pixel_count && in.left() - pixel_count < 8)) {
    return fail("has " + std::to_string(in.left()) + " bytes of pixels, not " +
                std::to_string(pixel_count));
  }
  const auto pixels_at = bytes.begin() + static_cast<std::ptrdiff_t>(in.at());
  a.pixels.assign(pixels_at, pixels_at + static_cast<std::ptrdiff_t>(pixel_count));
  for (std::size_t k = w; k < pixel_count; ++k)
    a.pixels[k] = static_cast<std::uint8_t>(a.pixels[k] + a.pixels[k - w]);
  for (std::size_t k = 0; k < pixel_count; ++k) {
    std::uint8_t skip;
    in.Get(&skip);
  }
  if (in.left() == 0) return a;
  char tag[4];
  std::uint32_t runs = 0;
  if (!in.Get(&tag) || std::memcmp(tag, "RUNS", 4) != 0 || !in.Get(&runs))
    return fail("unknown section after the pixels");
  for (std::uint32_t i = 0; i < runs; ++i) {
    std::uint32_t n = 0;
    if (!in.Get(&n) || n > in.left()) return fail("cut short in shaped run " + std::to_string(i));
    Run r;
    r.text.assign(reinterpret_cast<const char*>(bytes.data() + in.at()), n);
    for (std::uint32_t k = 0; k < n; ++k) {
      std::uint8_t skip;
      in.Get(&skip);
    }
    if (!in.Get(&n) || n > in.left() / 4)
      return fail("cut short in shaped run " + std::to_string(i));
    r.visual.resize(n);
    for (std::uint32_t& c : r.visual) in.Get(&c);
    if (!a.runs.empty() && !(a.runs.back().text < r.text))
      return fail("shaped runs not in ascending order");
    a.runs.push_back(std::move(r));
  }
  if (in.left() != 0) return fail("has bytes past its shaped runs");
  return a;
}

const FontGlyph* FontAtlas::Find(std::uint32_t codepoint) const {
  auto it = std::lower_bound(glyphs.begin(), glyphs.end(), codepoint,
                             [](const FontGlyph& g, std::uint32_t c) { return g.codepoint < c; });
  if (it != glyphs.end() && it->codepoint == codepoint) return &*it;
  return codepoint == '?' ? nullptr : Find('?');
}

float FontAtlas::Measure(std::string_view utf8) const {
  static thread_local std::vector<std::uint32_t> line;
  VisualLine(utf8, &line);
  float w = 0;
  for (std::uint32_t c : line) {
    if (const FontGlyph* g = Find(c)) w += g->advance;
  }
  return w;
}

namespace {

bool RightToLeft(std::uint32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}
bool Letter(std::uint32_t c) {
  return RightToLeft(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0;
}

}  // namespace

bool FontAtlas::Merge(const FontAtlas& more, std::string* error) {
  if (more.width != width || more.size != size || more.spread != spread) {
    if (error) *error = "baked at another size or width than the interface font";
    return false;
  }
  if (height + more.height > kLargestSide) {
    if (error) *error = "the glyphs together would not fit one texture";
    return false;
  }
  const int below = height;
  pixels.insert(pixels.end(), more.pixels.begin(), more.pixels.end());
  height += more.height;
  for (FontGlyph g : more.glyphs) {
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), g.codepoint,
                               [](const FontGlyph& a, std::uint32_t c) { return a.codepoint < c; });
    if (it != glyphs.end() && it->codepoint == g.codepoint) continue;
    g.y = static_cast<std::uint16_t>(g.y + below);
    glyphs.insert(it, g);
  }
  for (const Run& r : more.runs) {
    auto it = std::lower_bound(runs.begin(), runs.end(), r.text,
                               [](const Run& a, const std::string& t) { return a.text < t; });
    if (it != runs.end() && it->text == r.text) continue;
    runs.insert(it, r);
  }
  return true;
}

const FontAtlas::Run* FontAtlas::FindRun(std::string_view utf8) const {
  auto it = std::lower_bound(runs.begin(), runs.end(), utf8,
                             [](const Run& r, std::string_view t) { return r.text < t; });
  return it != runs.end() && it->text == utf8 ? &*it : nullptr;
}

void FontAtlas::VisualLine(std::string_view utf8, std::vector<std::uint32_t>* out) const {
  out->clear();
  bool rtl = false;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::uint32_t c = NextCodepoint(utf8, &at);
    rtl = rtl || RightToLeft(c);
    out->push_back(c);
  }
  if (!rtl) return;
  if (const Run* run = FindRun(utf8)) {
    out->assign(run->visual.begin(), run->visual.end());
    return;
  }
  // Word by word; the line reads right to left when its first letter does.
  bool line_rtl = false;
  for (std::uint32_t c : *out) {
    if (Letter(c)) {
      line_rtl = RightToLeft(c);
      break;
    }
  }
  static thread_local std::vector<std::vector<std::uint32_t>> words;
  std::size_t count = 0;
  std::size_t start = 0;
  while (start <= utf8.size()) {
    std::size_t end = utf8.find(' ', start);
    if (end == std::string_view::npos) end = utf8.size();
    const std::string_view word = utf8.substr(start, end - start);
    if (words.size() <= count) words.emplace_back();
    std::vector<std::uint32_t>& w = words[count++];
    w.clear();
    if (const Run* run = FindRun(word)) {
      w.assign(run->visual.begin(), run->visual.end());
    } else {
      bool word_rtl = false;
      for (std::size_t at = 0; at < word.size();) {
        const std::uint32_t c = NextCodepoint(word, &at);
        word_rtl = word_rtl || RightToLeft(c);
        w.push_back(c);
      }
      if (word_rtl) std::reverse(w.begin(), w.end());
    }
    start = end + 1;
  }
  out->clear();
  for (std::size_t k = 0; k < count; ++k) {
    const std::vector<std::uint32_t>& w = words[line_rtl ? count - 1 - k : k];
    if (k > 0) out->push_back(' ');
    out->insert(out->end(), w.begin(), w.end());
  }
}

}  // namespace render
