// The connection table: which sides of its cell each pipe of each piece type opens on.
#pragma once

#include <array>
#include <cstdint>

namespace aquaturn {

// Piece types 0 .. 8: water source, destination, bend, straight, crossing (two pipes), double
// bend (two pipes), straight of the second kind, three-way junction, four-way cross.
inline constexpr int kPipeTypes = 9;

// Open sides at rotation 0 per type and pipe slot, bit s for side s (0 left, 1 up, 2 right,
// 3 down). Slot 1 is the second pipe of a crossing or a double bend and is empty for every other
// type. This is the one copy: the board's connections, the pictures of the pieces (checked
// against it by their test) and the level solver's lookup tables all come from it.
inline constexpr std::array<std::array<std::uint8_t, 2>, kPipeTypes> kPipeOpenSides = {{
    {0b0001, 0},       // water source: left
    {0b0001, 0},       // destination: left
    {0b0011, 0},       // bend: left and up
    {0b0101, 0},       // straight: left and right
    {0b0101, 0b1010},  // crossing: left-right pipe, up-down pipe
    {0b0011, 0b1100},  // double bend: left-up bend, right-down bend
    {0b0101, 0},       // straight of the second kind
    {0b1011, 0},       // three-way junction: left, up, down
    {0b1111, 0},       // four-way cross
}};

// Open sides of pipe `slot` of a piece of `type` turned `direction` clockwise quarter turns:
// each quarter turn moves every opening one side on. 0 for an unknown type or slot.
constexpr int PipeOpenSides(int type, int slot, int direction) {
  if (type < 0 || type >= kPipeTypes || slot < 0 || slot > 1) return 0;
  const int mask = kPipeOpenSides[static_cast<std::size_t>(type)][static_cast<std::size_t>(slot)];
  const int d = ((direction % 4) + 4) % 4;
  return ((mask << d) | (mask >> (4 - d))) & 0xF;
}

// Whether world side `side` of such a piece belongs to its second pipe.
constexpr bool IsSecondPipeSide(int type, int direction, int side) {
  return (PipeOpenSides(type, 1, direction) >> (((side % 4) + 4) % 4) & 1) != 0;
}

}  // namespace aquaturn
