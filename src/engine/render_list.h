// What one frame draws, as a compact list the game fills directly and the renderer batches.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/draw_names.h"
#include "engine/vec.h"

namespace engine {

// A mesh of the game's set, placed on the board plane.
struct MeshDraw {
  MeshId mesh = MeshId::kNone;
  Vec2 position;       // world units
  float rotation = 0;  // radians, counter-clockwise
  Vec2 scale{1, 1};
  Color color;
  int order = 0;  // 0 bodies, 2 and up covers: lower orders draw first, under the water
                  // for order 0 and 1, over it from 2
};

// What a sprite shows besides its picture.
enum class SpriteEffect : std::uint8_t {
  kNone = 0,
  kBowlGauge,   // a bowl's fill gauge: `value` full of `target` (fractions of the bowl)
  kSourceMark,  // a source's spout ring, in its kind's colour
  kPress,       // the tutorial hand: `value` 0 .. 1 through its press (1 = finger down)
  kConfetti,    // one confetti flake; `value` is its spin phase, turns
};

// A sprite of the game's set (or an effect drawn by the renderer) on the board plane.
struct SpriteDraw {
  SpriteId sprite = SpriteId::kNone;
  SpriteEffect effect = SpriteEffect::kNone;
  Vec2 position;       // world units
  float rotation = 0;  // radians, counter-clockwise
  float size = 1;      // world units across the sprite's radius
  Color color;
  float value = 0;
  float target = 0;
  int order = 0;  // among sprites: higher draws later; every sprite draws over the board
};

// One water particle: the display place (between the last two fixed steps), its drawn radius
// and its kind (0 plain, 1..3 coloured).
struct WaterDraw {
  Vec2 position;  // world units
  float radius = 0;
  std::uint8_t kind = 0;
};

// Cleared and refilled every frame; the vectors keep their storage, so a frame allocates
// nothing once the largest frame has been seen.
struct RenderList {
  std::vector<MeshDraw> meshes;
  std::vector<SpriteDraw> sprites;
  std::vector<WaterDraw> water;

  void Clear() {
    meshes.clear();
    sprites.clear();
    water.clear();
  }
};

}  // namespace engine
