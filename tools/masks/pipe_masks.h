// Pipe collision masks: the 150 x 150 bitmaps the bend and junction pieces collide water with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aquaturn::tools {

// A mask covers one 2.5 x 2.5 cell at 60 pixels per world unit, in the frame of its piece:
// col 0..149 runs along x from -1.25 to +1.25, row 0..149 along y from -1.25 (row 0, bottom)
// to +1.25. Pixel (col, row) stands for its centre, x = (col + 0.5) / 60 - 1.25 (likewise y).
//
// File layout (no header): the two bytes of pixel (col, row) sit at MaskOffset(col, row),
// column after column, bottom to top.
//  - free pixel: first byte kFreePixel, second byte the normal code k: the angle
//    a = k x 2 pi / 256 with normal (sin a, cos a), pointing from the nearest wall into the
//    free space (0 = +y, 64 = +x, 128 = -y, 192 = -x);
//  - wall pixel: column and row of the free pixel a particle found here is moved to.
//
// Local sides of the frame: 0 bottom, 1 left, 2 top, 3 right. The bend is open on sides 0
// and 1, the three-way junction on 0, 1 and 3, the four-way cross on all four. Every opening
// is 0.6 wide and centred on its edge, where the straight channel meets the edge.
inline constexpr int kMaskSize = 150;     // pixels per side
inline constexpr int kMaskBytes = 45000;  // 2 bytes per pixel
inline constexpr std::uint8_t kFreePixel = 255;

inline constexpr int MaskOffset(int col, int row) { return 2 * (col * kMaskSize + row); }

enum class MaskShape { kBend, kJunction, kCross };

// "bend", "junction" or "cross": the base name of the mask's files.
const char* MaskShapeName(MaskShape shape);

// Builds the mask of one shape (always kMaskBytes bytes; empty for an unknown shape value).
// Deterministic: the same bytes on every run.
//
// Wall pixels name the nearest free pixel (Euclidean distance between pixel centres; among
// equally near ones the first in file order, i.e. lowest column, then lowest row). Free pixels
// on an opening's border row carry the normal perpendicular to that edge, into the cell, because
// particles that left the square through an edge that leads nowhere are put back there. A wall
// pixel on the mask border may name such an opening pixel (it is read by the same escaped
// particles, which need the inward normal); a wall pixel inside the mask never does, it names
// the nearest free pixel off the border so that it gets the normal of the channel wall.
std::vector<std::uint8_t> GenerateMask(MaskShape shape);

// Checks the invariants of a mask; returns "" when sound, else one line naming the pixel and
// the fault:
//  - the size is kMaskBytes;
//  - every wall pixel names a pixel inside the mask, and that pixel is free;
//  - on each edge of the border the free pixels are the shape's opening (within one pixel of
//    0.3 either side of the edge midpoint) and a closed edge has no free pixel;
//  - every free pixel some wall pixel names, and every free border pixel, has a normal pointing
//    into free space: a step of 2 pixels along it lands on a free pixel or leaves the square
//    through an opening; a border pixel's normal must point into the cell.
std::string CheckMask(const std::vector<std::uint8_t>& mask, MaskShape shape);

// The `aquaturn masks --out DIR [--preview DIR]` subcommand; argv[0] is "masks".
// Writes DIR/bend.mask, DIR/junction.mask and DIR/cross.mask (creating DIR), each checked
// before it is written; --preview also writes a PNG of each (4x scale) for people to look at.
// Returns 0 on success, 1 on an I/O or check failure, 2 on a usage error (messages on stderr).
int MasksCommand(int argc, char** argv);

}  // namespace aquaturn::tools
