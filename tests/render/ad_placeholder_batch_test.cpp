// The test ad as the interface batch draws it from the real game: over every control, the
// open settings panel too, with its labels; nothing of it while no ad shows.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "build_font.h"
#include "engine/device.h"
#include "game/board_fixture.h"
#include "render/ui_renderer.h"
#include "sdk/local_services.h"

namespace aquaturn::testing {
namespace {

// Glyphs with ink (spaces have none) in a text.
std::size_t Inked(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += c != ' ';
  return n;
}

class AdPlaceholderBatchTest : public BoardTest {
 protected:
  void SetUp() override {
    sdk::AdPlaceholder::Reset();
    StartGame({Layout({Piece(3, -1.25f, 0, 90), Piece(1, 1.25f, 0, 180)})});
    game().Frame();
  }
  void TearDown() override {
    sdk::AdPlaceholder::Reset();
    BoardTest::TearDown();
  }
  const render::UiBatch& Build() {
    game().Frame();
    render::BuildUiBatch(game().engine().scene(), font_, 1, 0, &batch_);
    return batch_;
  }
  render::FontAtlas font_ = aquaturn::test::BuildFont();
  render::UiBatch batch_;
};

TEST_F(AdPlaceholderBatchTest,
       TheCardDrawsLastOverTheWholeScreenWithItsLabelsAndLeavesNothingBehind) {
  ASSERT_FALSE(font_.glyphs.empty());
  gameplay().OpenSettings(true);  // the panel is the highest of the game's own layers
  const std::vector<render::UiVertex> game_only = Build().vertices();
  const float w = static_cast<float>(engine::Device::info().screen_width);
  const float h = static_cast<float>(engine::Device::info().screen_height);

  struct Case {
    const char* format;
    const char* line;
  };
  for (const Case& c : {Case{"INTER", "Interstitial"}, Case{"REWARDED", "Rewarded"}}) {
    SCOPED_TRACE(c.format);
    sdk::AdPlaceholder::Show(c.format, nullptr);
    const std::vector<render::UiVertex>& all = Build().vertices();
    ASSERT_GT(all.size(), game_only.size());
    // The game's interface first, untouched; then the ad.
    for (std::size_t i = 0; i < game_only.size(); ++i) {
      ASSERT_EQ(all[i].x, game_only[i].x) << i;
      ASSERT_EQ(all[i].mode, game_only[i].mode) << i;
    }
    // Its first quad is the backing, over the whole screen.
    const render::UiVertex& backing = all[game_only.size()];
    EXPECT_EQ(backing.mode, 0);
    EXPECT_NEAR(backing.hx * 2, w, 0.01);
    EXPECT_NEAR(backing.hy * 2, h, 0.01);
    EXPECT_EQ(backing.a, 1) << "nothing of the game shows through";
    // "Test ad", the format, "Ad" and the note: every letter drawn.
    std::size_t glyphs = 0;
    for (std::size_t i = game_only.size(); i < all.size(); ++i) glyphs += all[i].mode == 1;
    EXPECT_EQ(glyphs, 6 * (Inked("Test ad") + Inked(c.line) + Inked("Ad") +
                           Inked("Close it to go back to the game")));
    sdk::AdPlaceholder::Close();
    EXPECT_EQ(Build().vertices().size(), game_only.size());
  }
}

}  // namespace
}  // namespace aquaturn::testing
