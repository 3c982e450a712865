// Channel shapes of the pieces, as distances, in the frame the wall tests use.
#include "check/channel_geometry.h"

#include <algorithm>
#include <cmath>

#include "game/water/math.h"

namespace aquaturn::tools {
namespace {

constexpr float kHalfWidth = 0.3f;

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Distance to the box |x| <= hx, y0 <= y <= y1.
float OutsideBox(float x, float y, float hx, float y0, float y1) {
  float dx = std::max(std::fabs(x) - hx, 0.0f);
  float dy = std::max({y0 - y, y - y1, 0.0f});
  return Length(dx, dy);
}

float OutsideDisc(float x, float y, float radius) { return std::max(Length(x, y) - radius, 0.0f); }

// A quarter ring around the corner (-h, -h) of the cell, joining its bottom and left openings.
float OutsideBend(float x, float y, float h) {
  float dx = x + h, dy = y + h;
  float d = Length(dx, dy);
  float radial = std::max({d - (h + kHalfWidth), (h - kHalfWidth) - d, 0.0f});
  // Beyond the cell the ring ends: count the distance past the cell square too.
  float beyond = std::max({x - h, y - h, -h - x, -h - y, 0.0f});
  return std::max(radial, beyond);
}

}  // namespace

float DistanceOutsideChannel(const RotatingPipes& board, const Ball& ball) {
  const Grid g = ball._grid;
  const float h = board._grid_square_size * 0.5f;
  const engine::Vec2 c = board.GridCenterPosition(g);
  const float ox = ball._position.x - c.x, oy = ball._position.y - c.y;
  const RotatingPipe* p = board.PipeAt(g.x, g.y);
  if (!p) return std::max({std::fabs(ox) - h, std::fabs(oy) - h, 0.0f});

  // The pipe frame: local side 0 at the bottom, 1 left, 2 top, 3 right.
  float r = p->_data._rotating_direction;
  if (g.z == 1 && p->_type == 4) r += 1;
  if (g.z == 1 && p->_type == 5) r += 2;
  const engine::Vec2 sc = Math::Direction((r + 1.0f) * 1.5707964f);
  const float x = ox * sc.y - oy * sc.x, y = ox * sc.x + oy * sc.y;

  switch (p->_type) {
    case 0:
      return std::min(OutsideDisc(x, y, 0.7f), OutsideBox(x, y, kHalfWidth, -h, 0));
    case 1:
      return std::min(OutsideDisc(x, y, 0.96f), OutsideBox(x, y, kHalfWidth, -h, 0));
    case 2:
    case 5:
      return OutsideBend(x, y, h);
    case 3:
    case 4:
    case 6:
      return OutsideBox(x, y, kHalfWidth, -h, h);
    case 7:  // across from left to right, and the stem down to the bottom
      return std::min(OutsideBox(y, x, kHalfWidth, -h, h), OutsideBox(x, y, kHalfWidth, -h, 0));
    case 8:
      return std::min(OutsideBox(y, x, kHalfWidth, -h, h), OutsideBox(x, y, kHalfWidth, -h, h));
    default:
      return 0;
  }
}

int ParticlesOutsideChannels(const RotatingPipes& board, float tolerance) {
  int n = 0;
  for (int i = 0; i < board._water._number_of_balls; ++i) {
    const Ball& b = board._water._balls[static_cast<std::size_t>(i)];
    if (b._enabled && DistanceOutsideChannel(board, b) > tolerance) ++n;
  }
  return n;
}

}  // namespace aquaturn::tools
