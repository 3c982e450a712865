// The one table of mesh and sprite names: the scene spells them, the renderer draws them by id.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// Meshes of the game's set: the pipe bodies and their front covers.
enum class MeshId : std::uint8_t {
  kNone = 0,
  kPipe0,
  kPipe1,
  kPipe2,
  kPipe3,
  kPipe4,
  kPipe5,
  kPipe6,
  kPipe7,
  kPipe8,
  kPipe0Front,
  kPipe1Front,
  kPipe2Front,
  kPipe3Front,
  kPipe4Front1,
  kPipe4Front2,
  kPipe5Front1,
  kPipe5Front2,
  kPipe6Front,
  kPipe7Front,
  kPipe8Front,
  kCount
};

// Sprites of the game's set: the water particles by kind, the tutorial hand, the settings
// toggles' faces and the confetti.
enum class SpriteId : std::uint8_t {
  kNone = 0,
  kBallKind1,
  kBallKind2,
  kBallKind3,
  kBallPlain,
  kHand,
  kSoundOn,
  kSoundOff,
  kVibrationOn,
  kVibrationOff,
  kConfetti,
  kCount
};

// The name of an id ("" for kNone).
std::string_view MeshName(MeshId id);
std::string_view SpriteName(SpriteId id);

// The id of a name; kNone for a name the table lacks, which is logged as an error the first
// time it is asked for (so a misspelt name in the scene shows once, not every frame).
MeshId FindMesh(std::string_view name);
SpriteId FindSprite(std::string_view name);

// The body mesh of a pipe type 0..8 (kNone for any other type).
MeshId PipeBodyMesh(int type);

}  // namespace engine
