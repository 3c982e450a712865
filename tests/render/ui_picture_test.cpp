// Pictures of the interface from `aquaturn shot`, read back pixel by pixel.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "build_font.h"
#include "common/png.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/ui_image.h"
#include "game/board_fixture.h"
#include "platform/headless/egl_context.h"
#include "render/ui_renderer.h"
#include "scratch_folder.h"
#include "shipped_data.h"

namespace aquaturn::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 360;  // the screen of every picture here, in points
constexpr int kHeight = 640;

// The label's rectangles on a 360 x 640 screen, from the game itself, under a notch of
// `top_inset` points.
struct Layout {
  engine::Rect label, label_text;
  engine::Rect card;  // the settings panel's card
  engine::Rect gear;  // the settings button
  float text_size = 0;
};

Layout LayoutAtLevel(int level, float top_inset = 0) {
  GameDataResult loaded = aquaturn::test::LoadShippedData();
  EXPECT_TRUE(loaded.data) << loaded.error;
  HeadlessGame::Options options;
  options.screen_width = kWidth;
  options.screen_height = kHeight;
  auto game = HeadlessGame::Create(*loaded.data, options);
  engine::DeviceInfo device = engine::Device::info();
  device.safe_area = {0, 0, static_cast<float>(kWidth), kHeight - top_inset};
  engine::Device::SetInfo(device);
  game->settings().SetInt("Level", level);
  game->Start();
  game->Frame();
  engine::Scene& scene = game->engine().scene();
  auto rect = [&](const char* path) {
    return scene.Find(path)->GetComponent<engine::UiRect>()->rect;
  };
  Layout l;
  l.label = rect("Canvas/UpperUI/Level");
  l.label_text = rect("Canvas/UpperUI/Level/Text");
  l.card = rect("Canvas/Settings/Card");
  l.gear = rect("Canvas/UpperUI/SettingsButton");
  l.text_size = scene.Find("Canvas/UpperUI/Level/Text")->GetComponent<engine::TextElement>()->size;
  return l;
}

class UiPictureTest : public aquaturn::test::ScratchFolderTest {
 protected:
  void SetUp() override {
    std::string why;
    gl_ = HeadlessGl::Create(kWidth, kHeight, &why);
    if (!gl_) GTEST_SKIP() << "no off-screen OpenGL ES on this machine: " << why;
    ScratchFolderTest::SetUp();
  }

  // Runs `aquaturn shot` for one picture at game time 0.5 and reads it.
  tools::Image Shot(const std::string& args) {
    const aquaturn::test::CommandResult r = aquaturn::test::RunAquaturn(
        dir_, "shot --at 0.5 --width " + std::to_string(kWidth) + " --height " +
                  std::to_string(kHeight) + " --out " + dir_.string() + " " + args);
    EXPECT_EQ(r.status, 0) << args << ": " << r.err;
    tools::Image image = tools::ReadPng((dir_ / "shot_0.50.png").string());
    fs::remove(dir_ / "shot_0.50.png");
    return image;
  }

  aquaturn::test::CommandResult Run(const std::string& args) {
    return aquaturn::test::RunAquaturn(dir_, "shot --at 0.1 --out " + dir_.string() + " " + args);
  }

  // The label alone, drawn by the interface renderer with a text we choose.
  // Drawn the way the game draws it (its colours over the picture's background) so that only
  // the text can differ.
  tools::Image Reference(const Layout& l, const std::string& text, const std::uint8_t* background) {
    engine::Scene scene;
    engine::GameObject* canvas = scene.root().CreateChild("Canvas");
    engine::GameObject* pill = canvas->CreateChild("Level");
    pill->AddComponent<engine::UiRect>()->rect = l.label;
    auto* image = pill->AddComponent<engine::UiImage>();
    image->color = {1, 1, 1, 0.94f};
    image->roundness = 1;
    engine::GameObject* label = pill->CreateChild("Text");
    label->AddComponent<engine::UiRect>()->rect = l.label_text;
    auto* t = label->AddComponent<engine::TextElement>();
    t->text = text;
    t->size = l.text_size;
    t->color = {0.15f, 0.21f, 0.35f, 1};
    render::UiRenderer ui;
    std::string why;
    EXPECT_TRUE(ui.Init(aquaturn::test::BuildFontBytes(), &why)) << why;
    gl_->BindTarget();
    glClearColor(background[0] / 255.0f, background[1] / 255.0f, background[2] / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.Draw(scene, kWidth, kHeight, 1);
    tools::Image out{kWidth, kHeight, gl_->ReadPixels()};
    return out;
  }

  std::unique_ptr<HeadlessGl> gl_;
};

// Pixel (x, y) of a picture, y from the bottom as the screen counts.
const std::uint8_t* Pixel(const tools::Image& image, int x, int y) {
  return &image.rgba[(static_cast<std::size_t>(image.height - 1 - y) * image.width + x) * 4];
}

// Dark pixels (text) against the light label: of the pixels inked in either picture, the share
// inked in only one.
double InkMismatch(const tools::Image& a, const tools::Image& b, const engine::Rect& r) {
  int differ = 0, total = 0;
  for (int y = static_cast<int>(r.y) + 2; y < static_cast<int>(r.y + r.height) - 2; ++y) {
    for (int x = static_cast<int>(r.x) + 2; x < static_cast<int>(r.x + r.width) - 2; ++x) {
      const bool ink_a = Pixel(a, x, y)[0] < 128;
      const bool ink_b = Pixel(b, x, y)[0] < 128;
      differ += ink_a != ink_b;
      total += ink_a || ink_b;
    }
  }
  return total ? static_cast<double>(differ) / total : 1;
}

TEST_F(UiPictureTest, TheLabelReadsTheLevel) {
  const Layout l = LayoutAtLevel(9);
  const tools::Image shot = Shot("--level 9");
  ASSERT_EQ(shot.width, kWidth);
  const std::uint8_t* background = Pixel(shot, 2, kHeight - 2);
  const double same = InkMismatch(shot, Reference(l, "Level 9", background), l.label);
  const double other_digit = InkMismatch(shot, Reference(l, "Level 8", background), l.label);
  const double other_word = InkMismatch(shot, Reference(l, "Lovel 9", background), l.label);
  EXPECT_LT(same, 0.02);
  EXPECT_GT(other_digit, 3 * same + 0.03);
  EXPECT_GT(other_word, 3 * same + 0.03);

  // Two digits: the next level's label is the reference of its own text.
  const Layout l2 = LayoutAtLevel(47);
  const tools::Image shot47 = Shot("--level 47");
  EXPECT_LT(InkMismatch(shot47, Reference(l2, "Level 47", Pixel(shot47, 2, kHeight - 2)), l2.label),
            0.02);
}

// Pixels where two pictures differ by more than a trace.
int Differing(const tools::Image& a, const tools::Image& b) {
  int n = 0;
  for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
    n += std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
             std::abs(a.rgba[i + 2] - b.rgba[i + 2]) >
         6;
  }
  return n;
}

// The brightest channel of each pixel outside the panel's card, as the largest of them.
int BrightestOutsideCard(const tools::Image& image, const engine::Rect& card) {
  int brightest = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The card with a margin for its close button, which sits on the card's corner.
      if (x > card.x - 40 && x < card.x + card.width + 40 && y > card.y - 40 &&
          y < card.y + card.height + 40)
        continue;
      const std::uint8_t* p = Pixel(image, x, y);
      brightest = std::max({brightest, int{p[0]}, int{p[1]}, int{p[2]}});
    }
  }
  return brightest;
}

TEST_F(UiPictureTest, TheOpenPanelDimsTheBoard) {
  // Two levels with very different boards (4 x 4 and 6 x 7): shut, the pictures differ all
  // over the board and the light pieces and label shine (the 6 x 7 board and its bars reach
  // past the card; the 4 x 4 one and its bars, close around it, lie behind it); open, the board
  // shows only as a dim trace behind the card, darker than any face of the panel.
  const std::string open = " --call 0.1:OpenSettings:true";
  const tools::Image shut9 = Shot("--level 9"), shut89 = Shot("--level 89");
  const tools::Image open9 = Shot("--level 9" + open), open89 = Shot("--level 89" + open);
  EXPECT_GT(Differing(shut9, shut89), 5000);
  const engine::Rect card = LayoutAtLevel(9).card;
  EXPECT_GT(BrightestOutsideCard(shut89, card), 200);
  EXPECT_LT(BrightestOutsideCard(open9, card), 100);
  EXPECT_LT(BrightestOutsideCard(open89, card), 100);
  // Still the game behind it: the two boards leave different traces.
  EXPECT_GT(Differing(open9, open89), 500);
}

TEST_F(UiPictureTest, AHeldButtonIsDrawnPressedAndTheScaleKeepsTheLayout) {
  // At twice the density the picture has twice the pixels each way and the same layout.
  const tools::Image sharp = Shot("--level 9 --scale 2");
  ASSERT_EQ(sharp.width, 2 * kWidth);
  ASSERT_EQ(sharp.height, 2 * kHeight);
  const tools::Image plain = Shot("--level 9");
  const Layout l = LayoutAtLevel(9);
  auto light = [](const std::uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
  const int cx = static_cast<int>(l.label.x + 6),
            cy = static_cast<int>(l.label.y + l.label.height / 2);
  EXPECT_TRUE(light(Pixel(plain, cx, cy)));
  EXPECT_TRUE(light(Pixel(sharp, 2 * cx, 2 * cy)));

  // The held settings button sinks: its edge pixels lose the light face.
  const tools::Image held = Shot("--level 9 --press 0.2:UpperUI/SettingsButton");
  int lost = 0, lit = 0;
  for (int x = static_cast<int>(l.gear.x) - 4; x < l.gear.x + l.gear.width + 4; ++x) {
    for (int y = static_cast<int>(l.gear.y) - 4; y < l.gear.y + l.gear.height + 4; ++y) {
      lit += light(Pixel(plain, x, y));
      lost += light(Pixel(plain, x, y)) && !light(Pixel(held, x, y));
    }
  }
  EXPECT_GT(lit, 500);
  EXPECT_GT(lost, lit / 8) << "the held button looks the same as a free one";

  // Under a notch that reaches the top bar (close over the board, it moves only then), the bar
  // moves down below it: the label's light face with it (a point of the label clear of its
  // text).
  const float notch = 120;
  const Layout under = LayoutAtLevel(9, notch);
  ASSERT_LT(under.label.y + under.label.height, kHeight - notch) << "the label is under the notch";
  ASSERT_LT(under.label.y, l.label.y - 20) << "the label moved down";
  const tools::Image notched = Shot("--level 9 --insets 120,0");
  const int face_x = static_cast<int>(l.label.x + 20);
  const int under_y = static_cast<int>(under.label.y + under.label.height / 2);
  EXPECT_TRUE(light(Pixel(plain, face_x, cy)));
  EXPECT_FALSE(light(Pixel(notched, face_x, cy)));
  EXPECT_TRUE(light(Pixel(notched, static_cast<int>(under.label.x + 8), under_y)));
}

TEST_F(UiPictureTest, BadInterfaceOptionsSayWhatIsWrong) {
  struct Case {
    const char* args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"--scale 9", 2, "--scale 9: not a device pixel ratio (0.5 .. 4)"},
      {"--scale two", 2, "not a device pixel ratio"},
      {"--width 4000 --scale 3", 2, "larger than 8192 pixels"},
      {"--press 0.05", 2, "--press 0.05: not T:PATH"},
      {"--insets 40", 2, "--insets 40: not TOP,BOTTOM"},
      {"--press 0.05:LowerUI/Nothing", 1, "no interface control at Canvas/LowerUI/Nothing"},
      {"--font /nonexistent/font.atlas", 1,
       "/nonexistent/font.atlas: cannot read the font atlas: cannot open the file"},
      {"--font /tmp", 1, "/tmp: cannot read the font atlas: is a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const aquaturn::test::CommandResult o = Run(c.args);
    EXPECT_EQ(o.status, c.status);
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
  }
  // A file that is not an atlas is named with the reason.
  const std::string fake = (dir_ / "font.atlas").string();
  std::ofstream(fake) << "not an atlas";
  const aquaturn::test::CommandResult o = Run("--font " + fake);
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find(fake + ": not a font atlas"), std::string::npos) << o.err;
}

}  // namespace
}  // namespace aquaturn::testing
