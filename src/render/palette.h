// The renderer's own colours: the backdrop, the kinds of water and the sprites it knows.
#pragma once

#include <array>
#include <optional>

#include "engine/draw_names.h"
#include "engine/vec.h"

namespace render {

// A calm dark blue-grey backdrop, and the soft panel behind the pieces; in the light theme a
// pale grey-blue backdrop and a mid slate panel, dark enough for the light pipes to stand out.
inline constexpr engine::Color kBackground{0.105f, 0.125f, 0.155f, 1};
inline constexpr engine::Color kBoardPanel{0.155f, 0.180f, 0.220f, 1};
inline constexpr engine::Color kLightBackground{0.86f, 0.89f, 0.93f, 1};
inline constexpr engine::Color kLightBoardPanel{0.42f, 0.47f, 0.56f, 1};
inline engine::Color Background(bool light) { return light ? kLightBackground : kBackground; }
inline engine::Color BoardPanel(bool light) { return light ? kLightBoardPanel : kBoardPanel; }

// The water by kind: 0 plain (green), 1 blue, 2 amber, 3 magenta (the mixed water). Chosen to stay
// apart for players with any of the three common colour blindnesses: simulated with the
// full-severity Machado-Oliveira-Fernandes matrices, every two of them and the channel they
// run in differ by at least 25 CIELAB units (tests/render/water_colors_test.cpp).
inline constexpr std::array<engine::Color, 4> kWaterColors = {{
    {0.10f, 0.72f, 0.50f, 1},
    {0.16f, 0.47f, 0.98f, 1},
    {1.00f, 0.72f, 0.12f, 1},
    {0.86f, 0.30f, 0.72f, 1},
}};

inline engine::Color WaterColor(int kind) {
  return kWaterColors[static_cast<std::size_t>(kind >= 0 && kind < 4 ? kind : 0)];
}

// How a sprite of the set is drawn: a disc of `radius` world units at scale 1, with an
// optional outline ring of `outline_width` world units inside that radius.
struct SpriteLook {
  engine::Color fill;
  float radius;
  engine::Color outline{0, 0, 0, 0};
  float outline_width = 0;
};

// The look of a sprite the board draws, or nothing for sprites the interface renderer draws
// (the settings toggles) and the water, which has its own pass.
inline std::optional<SpriteLook> FindSpriteLook(engine::SpriteId sprite) {
  switch (sprite) {
    case engine::SpriteId::kHand:
      // The tutorial's pointer: a fingertip-sized white disc with a dark rim.
      return SpriteLook{{1, 1, 1, 0.92f}, 1.0f, {0.12f, 0.14f, 0.18f, 0.9f}, 0.14f};
    default:
      return std::nullopt;
  }
}

}  // namespace render
