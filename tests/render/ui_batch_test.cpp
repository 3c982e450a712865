// What the interface walk draws: hidden controls nothing, held ones sunk, long texts fitted.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/scene.h"
#include "engine/ui_image.h"
#include "framework/game_fade.h"
#include "game/presentation_scene.h"
#include "render/ui_renderer.h"

namespace render {
namespace {

// A one-glyph font: every letter is '?', 10 pixels wide at size 20.
FontAtlas TinyFont() {
  FontAtlas a;
  a.width = a.height = 8;
  a.size = 20;
  a.ascent = 15;
  a.descent = -5;
  a.spread = 2;
  a.glyphs = {{'?', 0, 0, 8, 8, 1, -12, 10}};
  a.pixels.assign(64, 200);
  return a;
}

struct Extent {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

Extent ExtentOf(const UiBatch& batch, float mode) {
  Extent e;
  for (const UiVertex& v : batch.vertices()) {
    if (v.mode != mode) continue;
    e.x0 = std::min(e.x0, v.x);
    e.y0 = std::min(e.y0, v.y);
    e.x1 = std::max(e.x1, v.x);
    e.y1 = std::max(e.y1, v.y);
  }
  return e;
}

class UiBatchTest : public ::testing::Test {
 protected:
  engine::GameObject* Control(const std::string& name, engine::Rect rect) {
    engine::GameObject* o = canvas_->CreateChild(name);
    o->AddComponent<engine::UiRect>()->rect = rect;
    o->AddComponent<engine::UiImage>()->color = {0.5f, 0.5f, 0.5f, 1};
    return o;
  }
  const UiBatch& Build(float pixel_scale = 1) {
    BuildUiBatch(scene_, font_, pixel_scale, 0, &batch_);
    return batch_;
  }
  engine::Scene scene_;
  engine::GameObject* canvas_ = scene_.root().CreateChild("Canvas");
  FontAtlas font_ = TinyFont();
  UiBatch batch_;
};

TEST_F(UiBatchTest, AHeldControlSinksAndDarkensWithEverythingOnItAndAHiddenOneDrawsNothing) {
  engine::GameObject* button = Control("Button", {100, 100, 100, 50});
  engine::GameObject* hidden = Control("Hidden", {0, 0, 50, 50});
  hidden->SetActive(false);
  const Extent free = ExtentOf(Build(), 0);
  EXPECT_EQ(Build().vertices().size(), 6u) << "one quad: the hidden control adds none";

  button->AddComponent<engine::Animator>()->SetTrigger("Pressed");
  const Extent held = ExtentOf(Build(), 0);
  EXPECT_NEAR((held.x0 + held.x1) / 2, (free.x0 + free.x1) / 2, 1e-3);
  EXPECT_LT(held.x1 - held.x0, free.x1 - free.x0);
  EXPECT_LT(batch_.vertices()[0].r, 0.5f);

  button->GetComponent<engine::Animator>()->SetTrigger("Normal");
  EXPECT_EQ(ExtentOf(Build(), 0).x1, free.x1);
  // Twice the density: twice the framebuffer pixels for the same screen rectangle (each quad
  // reaches 2 framebuffer pixels past its shape for the antialiased edge).
  EXPECT_NEAR(ExtentOf(Build(2), 0).x1 - 2, 2 * (free.x1 - 2), 1e-3);
}

TEST_F(UiBatchTest, TextSitsWhereItsAlignmentSaysAndALongOneShrinksToFitItsControl) {
  struct Case {
    std::string text;
    float align;
    float expect_x0, expect_x1;  // glyph quads' extent, ± the glyphs' margins
  };
  // Size 20 over a font baked at 20: each '?' is 10 pixels, so 4 letters are 40 wide.
  const Case cases[] = {
      {"abcd", 0.5f, 130, 170},
      {"abcd", 0, 100, 140},
      {std::string(40, 'x'), 0.5f, 103, 197},  // 400 pixels fitted into 94 per cent of 100
  };
  engine::GameObject* label = Control("Label", {100, 100, 100, 40});
  auto* text = label->AddComponent<engine::TextElement>();
  text->size = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.align));
    text->text = c.text;
    label->GetComponent<engine::UiRect>()->text_align = c.align;
    const Extent e = ExtentOf(Build(), 1);
    EXPECT_NEAR(e.x0, c.expect_x0, 3);
    EXPECT_NEAR(e.x1, c.expect_x1, 3);
    EXPECT_GE(e.y0, 100);
    EXPECT_LE(e.y1, 140);
  }
}

// The game's own fade object: its image is a "fade" sprite that GameFade colours and shows.
TEST_F(UiBatchTest, TheScreenFadeCoversTheWholeFramebufferInItsColourAboveEveryControl) {
  Control("Button", {100, 100, 100, 50});
  engine::GameObject* fade = aquaturn::BuildGameFade(canvas_);
  auto* image = fade->Find("Fade")->GetComponent<aquaturn::FadeImage>();
  const float width = 1170, height = 2532;  // a phone's framebuffer, pixels
  auto build = [&] {
    Build();
    AddScreenFade(scene_, width, height, &batch_);
    return batch_.vertices().size();
  };
  EXPECT_EQ(build(), 6u) << "a clear fade draws nothing";

  image->SetColor({0.1f, 0.2f, 0.3f, 0.8f});
  image->SetCoverage(0.5f);
  ASSERT_EQ(build(), 12u);
  // Last in the batch, so drawn over the button; the whole screen, the colour, its alpha
  // times the coverage.
  Extent e;
  for (std::size_t i = 6; i < 12; ++i) {
    const UiVertex& v = batch_.vertices()[i];
    e.x0 = std::min(e.x0, v.x), e.y0 = std::min(e.y0, v.y);
    e.x1 = std::max(e.x1, v.x), e.y1 = std::max(e.y1, v.y);
    EXPECT_EQ(v.mode, 0);
    EXPECT_FLOAT_EQ(v.r, 0.1f);
    EXPECT_FLOAT_EQ(v.b, 0.3f);
    EXPECT_FLOAT_EQ(v.a, 0.4f);
  }
  EXPECT_LE(e.x0, 0);
  EXPECT_LE(e.y0, 0);
  EXPECT_GE(e.x1, width);
  EXPECT_GE(e.y1, height);

  fade->SetActive(false);
  EXPECT_EQ(build(), 6u) << "a hidden fade object draws nothing";
}

}  // namespace
}  // namespace render
