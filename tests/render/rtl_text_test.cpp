// Right-to-left texts: shaped when the font is baked (Arabic joined, the order reversed), kept
// in the atlas, laid out right to left, and drawn as a reference shaper draws them.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <hb.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "build_font.h"
#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/scene.h"
#include "engine/ui_image.h"
#include "game/language.h"
#include "platform/headless/egl_context.h"
#include "render/ui_font_atlas.h"
#include "render/ui_renderer.h"

namespace aquaturn::tools {
std::vector<std::uint32_t> ShapeLine(const std::string& utf8);
}

namespace aquaturn::testing {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The forms the letters join into, left to right as drawn: the shaper's work, checked
// against the Unicode tables by hand.
TEST(ShapeLineTest, ArabicLettersJoinAndRightToLeftLinesReverse) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::uint32_t> drawn;
  };
  const Case cases[] = {
      // kaf initial, teh medial, meem medial, lam final; alef stands alone (it joins only to
      // the letter before it, and none comes before).
      {"completed", "اكتمل", {0xFEDE, 0xFEE4, 0xFE98, 0xFEDB, 0xFE8D}},
      // lam and alef make one ligature; the line ends (at the left) with the mark.
      {"no", "لا!", {0x21, 0xFEFB}},
      {"Hebrew settings", "הגדרות", {0x05EA, 0x05D5, 0x05E8, 0x05D3, 0x05D2, 0x05D4}},
      // A number keeps its own order inside a right-to-left line, at its left end.
      {"level 12", "שלב 12", {0x31, 0x32, 0x20, 0x05D1, 0x05DC, 0x05E9}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tools::ShapeLine(c.text), c.drawn) << c.what;
  }
}

TEST(FontAtlasRunsTest, ShapedRunsSurviveTheFileAndLinesAreLaidOutRightToLeft) {
  const render::FontAtlas built = aquaturn::test::BuildFont();
  ASSERT_FALSE(built.runs.empty()) << "the build's atlas has no shaped texts";
  std::string error;
  const auto again = render::FontAtlas::Parse(built.Serialize(), "", &error);
  ASSERT_TRUE(again) << error;
  ASSERT_EQ(again->runs.size(), built.runs.size());
  for (std::size_t k = 0; k < built.runs.size(); ++k) {
    EXPECT_EQ(again->runs[k].text, built.runs[k].text);
    EXPECT_EQ(again->runs[k].visual, built.runs[k].visual);
  }
  // Every Hebrew and Arabic text the interface may show is a run, drawn with baked glyphs.
  for (const char* code : {"he", "ar"}) {
    for (const std::string& text : TextsIn(code)) {
      const auto cps = [&] {
        std::vector<std::uint32_t> out;
        for (std::size_t at = 0; at < text.size();) out.push_back(render::NextCodepoint(text, &at));
        return out;
      }();
      if (std::none_of(cps.begin(), cps.end(), [](std::uint32_t c) { return c >= 0x590; }))
        continue;
      const auto* run = built.FindRun(text);
      ASSERT_NE(run, nullptr) << code << ": " << text;
      for (std::uint32_t c : run->visual)
        EXPECT_EQ(built.Find(c)->codepoint, c) << code << ": " << text << " U+" << std::hex << c;
    }
  }
  // Lines as drawn.
  struct Case {
    std::string line;
    std::vector<std::uint32_t> drawn;
  };
  const std::vector<std::uint32_t> level_he = tools::ShapeLine("שלב");
  const std::vector<std::uint32_t> level_ar = tools::ShapeLine("المستوى");
  auto join = [](std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"Level 12", {'L', 'e', 'v', 'e', 'l', ' ', '1', '2'}},
      {"הגדרות", tools::ShapeLine("הגדרות")},
      // A label made as the game runs: the number at the left, the word shaped.
      {"שלב 12", join({'1', '2', ' '}, level_he)},
      {"المستوى 7", join({'7', ' '}, level_ar)},
  };
  std::vector<std::uint32_t> line;
  for (const Case& c : cases) {
    built.VisualLine(c.line, &line);
    EXPECT_EQ(line, c.drawn) << c.line;
  }
}

// The ink of a picture (dark on light), cropped to its bounding box and resampled to a grid.
std::vector<bool> InkGrid(const std::vector<std::uint8_t>& gray, int w, int h, int gw, int gh) {
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (gray[static_cast<std::size_t>(y * w + x)] < 128) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  std::vector<bool> grid(static_cast<std::size_t>(gw * gh), false);
  if (x1 < 0) return grid;
  for (int gy = 0; gy < gh; ++gy)
    for (int gx = 0; gx < gw; ++gx) {
      const int x = x0 + (x1 - x0) * (2 * gx + 1) / (2 * gw);
      const int y = y0 + (y1 - y0) * (2 * gy + 1) / (2 * gh);
      grid[static_cast<std::size_t>(gy * gw + gx)] =
          gray[static_cast<std::size_t>(y * w + x)] < 128;
    }
  return grid;
}

double Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
  int both = 0, either = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    both += a[k] && b[k];
    either += a[k] || b[k];
  }
  return either ? static_cast<double>(both) / either : 0;
}

constexpr int kW = 480, kH = 96, kGridW = 96, kGridH = 20;
constexpr float kPixels = 48;  // the text's size, pixels

// The reference: harfbuzz shapes the logical text with the font the atlas is baked from (its
// own joining and right-to-left order), stb_truetype draws each glyph where harfbuzz puts it.
enum class Reference { kRightToLeft, kLeftToRight, kUnjoined };

std::vector<bool> ReferenceInk(const std::string& text, Reference how = Reference::kRightToLeft) {
  const std::vector<std::uint8_t> ttf = aquaturn::test::SlurpBytes(kFont);
  stbtt_fontinfo font;
  EXPECT_TRUE(stbtt_InitFont(&font, ttf.data(), 0));
  const float scale = stbtt_ScaleForPixelHeight(&font, kPixels);
  hb_blob_t* blob =
      hb_blob_create(reinterpret_cast<const char*>(ttf.data()), static_cast<unsigned>(ttf.size()),
                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* hb = hb_font_create(face);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, text.c_str(), -1, 0, -1);
  hb_buffer_guess_segment_properties(buffer);
  // The two ways to get it wrong: the joined forms left to right, or the letters unjoined.
  if (how == Reference::kLeftToRight) hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  const hb_feature_t unjoined[] = {{HB_TAG('i', 'n', 'i', 't'), 0, 0, ~0u},
                                   {HB_TAG('m', 'e', 'd', 'i'), 0, 0, ~0u},
                                   {HB_TAG('f', 'i', 'n', 'a'), 0, 0, ~0u},
                                   {HB_TAG('r', 'l', 'i', 'g'), 0, 0, ~0u},
                                   {HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u}};
  hb_shape(hb, buffer, how == Reference::kUnjoined ? unjoined : nullptr,
           how == Reference::kUnjoined ? 5 : 0);
  unsigned count = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
  std::vector<std::uint8_t> gray(static_cast<std::size_t>(kW * kH), 255);
  float pen = 20;
  const int baseline = kH * 2 / 3;
  for (unsigned i = 0; i < count; ++i) {
    int w = 0, h = 0, xo = 0, yo = 0;
    unsigned char* bitmap = stbtt_GetGlyphBitmap(
        &font, scale, scale, static_cast<int>(info[i].codepoint), &w, &h, &xo, &yo);
    const int gx = static_cast<int>(pen + pos[i].x_offset * scale) + xo;
    const int gy = baseline - static_cast<int>(pos[i].y_offset * scale) + yo;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int px = gx + x, py = gy + y;
        if (px < 0 || py < 0 || px >= kW || py >= kH) continue;
        const std::uint8_t v = bitmap[y * w + x];
        auto& out = gray[static_cast<std::size_t>(py * kW + px)];
        out = std::min<std::uint8_t>(out, static_cast<std::uint8_t>(255 - v));
      }
    stbtt_FreeBitmap(bitmap, nullptr);
    pen += pos[i].x_advance * scale;
  }
  hb_buffer_destroy(buffer);
  hb_font_destroy(hb);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return InkGrid(gray, kW, kH, kGridW, kGridH);
}

class RtlPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    gl_ = HeadlessGl::Create(kW, kH, &why);
    if (!gl_) GTEST_SKIP() << "no off-screen OpenGL ES on this machine: " << why;
  }
  // The line as the interface renderer draws it in a text element, black on white.
  std::vector<bool> DrawnInk(const std::string& text) {
    engine::Scene scene;
    engine::GameObject* canvas = scene.root().CreateChild("Canvas");
    engine::GameObject* o = canvas->CreateChild("Text");
    o->AddComponent<engine::UiRect>()->rect = {0, 0, static_cast<float>(kW),
                                               static_cast<float>(kH)};
    auto* t = o->AddComponent<engine::TextElement>();
    t->text = text;
    t->size = kPixels * 0.72f;
    t->color = {0, 0, 0, 1};
    render::UiRenderer ui;
    std::string why;
    EXPECT_TRUE(ui.Init(aquaturn::test::BuildFontBytes(), &why)) << why;
    gl_->BindTarget();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.Draw(scene, kW, kH, 1);
    const std::vector<std::uint8_t> rgba = gl_->ReadPixels();
    std::vector<std::uint8_t> gray(static_cast<std::size_t>(kW * kH));
    for (std::size_t k = 0; k < gray.size(); ++k) gray[k] = rgba[k * 4];
    return InkGrid(gray, kW, kH, kGridW, kGridH);
  }
  std::unique_ptr<HeadlessGl> gl_;
};

// Drawn like the reference shaper draws it, and not like its two wrong ways: the joined forms
// left to right, or the letters right to left but unjoined.
TEST_F(RtlPictureTest, HebrewAndArabicDrawJoinedAndRightToLeftAsTheReferenceDoes) {
  struct Case {
    const char* text;
    bool joins;  // Arabic: the unjoined letters must match worse too
  };
  for (const Case& c : {Case{"اكتمل!", true}, Case{"الإعدادات", true}, Case{"سياسة الخصوصية", true},
                        Case{"הגדרות", false}, Case{"מדיניות פרטיות", false}}) {
    SCOPED_TRACE(c.text);
    const std::vector<bool> drawn = DrawnInk(c.text);
    const double same = Overlap(drawn, ReferenceInk(c.text));
    const double ltr = Overlap(drawn, ReferenceInk(c.text, Reference::kLeftToRight));
    const double unjoined = Overlap(drawn, ReferenceInk(c.text, Reference::kUnjoined));
    std::printf("%s: %.3f, left to right %.3f, unjoined %.3f\n", c.text, same, ltr, unjoined);
    EXPECT_GT(same, 0.6);
    EXPECT_GT(same, ltr + 0.15) << "it matches the left-to-right drawing";
    if (c.joins) {
      EXPECT_GT(same, unjoined + 0.1) << "it matches the unjoined letters";
    }
  }
}

}  // namespace
}  // namespace aquaturn::testing
