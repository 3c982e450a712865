// The renderer's own colours: the backdrop and the looks of the sprites it knows.
#pragma once

#include <optional>
#include <string_view>

#include "engine/vec.h"

namespace render {

inline constexpr engine::Color kBackground{0.105f, 0.125f, 0.155f, 1};  // calm dark blue-grey
inline constexpr engine::Color kBoardPanel{0.155f, 0.180f, 0.220f, 1};  // soft panel behind the pieces

// How a sprite is drawn: a disc of `radius` world units at scale 1, with an optional outline
// ring of `outline` world units inside that radius.
struct SpriteLook {
  enum class Kind { kWater, kMarker } kind;
  engine::Color fill;
  float radius;
  engine::Color outline{0, 0, 0, 0};
  float outline_width = 0;
};

// A particle's sprite is scaled to its radius / 0.2 x 0.35, so at scale 1 it is 0.2 / 0.35
// world units across its radius.
inline constexpr float kParticleRadiusAtScaleOne = 0.2f / 0.35f;

// The look of a sprite of the game's set, or nothing for sprites not drawn yet (interface
// toggles and the like).
inline std::optional<SpriteLook> FindSpriteLook(std::string_view sprite) {
  using K = SpriteLook::Kind;
  if (sprite == "ball_kind1") return SpriteLook{K::kWater, {0.16f, 0.52f, 0.96f, 1}, kParticleRadiusAtScaleOne};
  if (sprite == "ball_kind2") return SpriteLook{K::kWater, {0.08f, 0.76f, 0.60f, 1}, kParticleRadiusAtScaleOne};
  if (sprite == "ball_kind3") return SpriteLook{K::kWater, {0.60f, 0.34f, 0.90f, 1}, kParticleRadiusAtScaleOne};
  if (sprite == "ball_plain") return SpriteLook{K::kWater, {0.56f, 0.76f, 0.96f, 1}, kParticleRadiusAtScaleOne};
  // The tutorial's pointer: a fingertip-sized translucent disc with a darker rim.
  if (sprite == "hand") return SpriteLook{K::kMarker, {1, 1, 1, 0.55f}, 0.32f, {0.12f, 0.14f, 0.18f, 0.8f}, 0.05f};
  return std::nullopt;
}

}  // namespace render
