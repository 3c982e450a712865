// Generation and checking of the pipe collision masks from the drawn shapes of the pieces.
#include "masks/pipe_masks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace aquaturn::tools {
namespace {

// All geometry here is in mask pixels (60 per world unit), measured from the cell centre, so
// that pixel centres are exact half integers and the shape boundaries exact integers: no pixel
// centre ever lies on a wall, and mirrored pixels see exactly mirrored numbers.
constexpr double kCentre = kMaskSize / 2.0;  // 75 px = 1.25 units, half the cell
constexpr double kChannelHalfWidth = 18.0;   // 0.3 units, the straight channel's half width
// The bend is a quarter ring around the corner between its two open edges, with its centre line
// through the edge midpoints: radius 1.25 units, inner wall at 0.95 and outer wall at 1.55.
constexpr double kBendRadius = kCentre;
// The two corners where the junction's stem meets its crossbar are rounded by 0.1 units so water
// coming up the stem turns instead of stalling on a sharp edge. The cross is left sharp, as the
// plain union of two straight channels, so that it measures exactly what that piece would be.
constexpr double kJunctionCornerRadius = 6.0;

enum Edge { kBottom = 0, kLeft = 1, kTop = 2, kRight = 3 };  // local sides of the pipe frame
constexpr std::array<const char*, 4> kEdgeNames = {"bottom", "left", "top", "right"};
// Normal codes perpendicular to each edge, into the cell: +y, +x, -y, -x.
constexpr std::array<int, 4> kInwardCodes = {0, 64, 128, 192};

struct Vec2 {
  double x;
  double y;
};

// Signed distance to the nearest wall (pixels; > 0 in free space, <= 0 inside a wall) and the
// unit direction away from that wall, i.e. the wall normal seen from the free side.
struct WallField {
  double distance;
  Vec2 normal;
};

WallField Nearer(const WallField& a, const WallField& b) { return b.distance < a.distance ? b : a; }

Vec2 Unit(Vec2 v, Vec2 fallback) {
  const double length = std::hypot(v.x, v.y);
  if (length <= 0.0) return fallback;
  return {v.x / length, v.y / length};
}

// Wall filling the disc of `radius` around `c` (the bend's inner wall).
WallField DiscWall(Vec2 p, Vec2 c, double radius) {
  const Vec2 d = {p.x - c.x, p.y - c.y};
  return {std::hypot(d.x, d.y) - radius, Unit(d, {0.0, 1.0})};
}

// Wall filling everything beyond `radius` from `c` (the bend's outer wall).
WallField OutsideCircleWall(Vec2 p, Vec2 c, double radius) {
  const Vec2 d = {p.x - c.x, p.y - c.y};
  const Vec2 u = Unit(d, {0.0, 1.0});
  return {radius - std::hypot(d.x, d.y), {-u.x, -u.y}};
}

// Wall filling the quadrant beyond `corner` in the directions (sx, sy) (each +1 or -1), with
// its corner rounded by `rounding`: the quadrant shrunk by `rounding` and grown back as a disc.
WallField QuadrantWall(Vec2 p, Vec2 corner, double sx, double sy, double rounding) {
  const double u = sx * (p.x - corner.x) - rounding;  // depth into the shrunk quadrant along x
  const double v = sy * (p.y - corner.y) - rounding;
  if (u >= 0.0 && v >= 0.0) {
    // Inside: the normal of the nearer side, only for completeness (wall normals are not read).
    const Vec2 g = u <= v ? Vec2{-1.0, 0.0} : Vec2{0.0, -1.0};
    return {-std::min(u, v) - rounding, {sx * g.x, sy * g.y}};
  }
  const Vec2 away = {std::min(u, 0.0), std::min(v, 0.0)};
  const double d = std::hypot(away.x, away.y);
  const Vec2 g = Unit(away, {-1.0, 0.0});
  return {d - rounding, {sx * g.x, sy * g.y}};
}

// Wall filling y >= y0 (the junction's closed top side).
WallField WallAbove(Vec2 p, double y0) { return {y0 - p.y, {0.0, -1.0}}; }

WallField ShapeField(MaskShape shape, Vec2 p) {
  const double w = kChannelHalfWidth;
  switch (shape) {
    case MaskShape::kBend: {
      const Vec2 corner = {-kCentre, -kCentre};
      return Nearer(DiscWall(p, corner, kBendRadius - w),
                    OutsideCircleWall(p, corner, kBendRadius + w));
    }
    case MaskShape::kJunction: {
      const double r = kJunctionCornerRadius;
      const WallField bottom =
          Nearer(QuadrantWall(p, {-w, -w}, -1.0, -1.0, r), QuadrantWall(p, {w, -w}, 1.0, -1.0, r));
      return Nearer(bottom, WallAbove(p, w));
    }
    case MaskShape::kCross: {
      const WallField bottom = Nearer(QuadrantWall(p, {-w, -w}, -1.0, -1.0, 0.0),
                                      QuadrantWall(p, {w, -w}, 1.0, -1.0, 0.0));
      const WallField top =
          Nearer(QuadrantWall(p, {-w, w}, -1.0, 1.0, 0.0), QuadrantWall(p, {w, w}, 1.0, 1.0, 0.0));
      return Nearer(bottom, top);
    }
  }
  return {-1.0, {0.0, 1.0}};
}

bool IsKnownShape(MaskShape shape) {
  return shape == MaskShape::kBend || shape == MaskShape::kJunction || shape == MaskShape::kCross;
}

bool EdgeIsOpen(MaskShape shape, Edge edge) {
  switch (shape) {
    case MaskShape::kBend:
      return edge == kBottom || edge == kLeft;
    case MaskShape::kJunction:
      return edge != kTop;
    case MaskShape::kCross:
      return true;
  }
  return false;
}

// The border edge a pixel lies on, or -1 inside. Corners report the bottom or top edge; no
// shape has a free corner pixel, and the checker tests corners against both their edges.
int BorderEdge(int col, int row) {
  if (row == 0) return kBottom;
  if (row == kMaskSize - 1) return kTop;
  if (col == 0) return kLeft;
  if (col == kMaskSize - 1) return kRight;
  return -1;
}

bool OnBorder(int col, int row) { return BorderEdge(col, row) >= 0; }

int EncodeNormal(Vec2 n) {
  // The game turns code k into (sin a, cos a) with a = k x 2 pi / 256, so a = atan2(x, y).
  const double a = std::atan2(n.x, n.y);
  const long k = std::lround(a * 128.0 / std::numbers::pi);
  return static_cast<int>(((k % 256) + 256) % 256);
}

Vec2 DecodeNormal(int code) {
  const double a = code * 2.0 * std::numbers::pi / 256.0;
  return {std::sin(a), std::cos(a)};
}

std::string PixelName(int col, int row) {
  return "pixel (" + std::to_string(col) + ", " + std::to_string(row) + ")";
}

}  // namespace

const char* MaskShapeName(MaskShape shape) {
  switch (shape) {
    case MaskShape::kBend:
      return "bend";
    case MaskShape::kJunction:
      return "junction";
    case MaskShape::kCross:
      return "cross";
  }
  return "unknown";
}

std::vector<std::uint8_t> GenerateMask(MaskShape shape) {
  if (!IsKnownShape(shape)) return {};
  constexpr int n = kMaskSize;
  std::vector<std::uint8_t> mask(kMaskBytes);
  std::vector<char> is_free(n * n);  // indexed col * n + row, like the file
  for (int col = 0; col < n; ++col) {
    for (int row = 0; row < n; ++row) {
      const Vec2 p = {col + 0.5 - kCentre, row + 0.5 - kCentre};
      const WallField f = ShapeField(shape, p);
      if (f.distance <= 0.0) continue;
      is_free[col * n + row] = 1;
      const int edge = BorderEdge(col, row);
      mask[MaskOffset(col, row)] = kFreePixel;
      mask[MaskOffset(col, row) + 1] =
          static_cast<std::uint8_t>(edge >= 0 ? kInwardCodes[edge] : EncodeNormal(f.normal));
    }
  }

  // The nearest free pixel to a wall pixel always has a wall pixel among its four neighbours (the
  // neighbour one step towards the wall pixel is nearer still, so it must be a wall), so only
  // those rim pixels are candidates: a few hundred instead of thousands. Kept in file order so
  // that a strict "nearer" comparison leaves ties with the first in file order. The same argument
  // holds with the border excluded, for wall pixels inside the mask (with today's shapes no
  // inside wall pixel is nearest to a border pixel anyway; the rule keeps it so if they change).
  struct Candidate {
    int col;
    int row;
  };
  std::vector<Candidate> rim_all;
  std::vector<Candidate> rim_inside;
  auto wall_at = [&](int c, int r) {
    return c >= 0 && r >= 0 && c < n && r < n && !is_free[c * n + r];
  };
  for (int col = 0; col < n; ++col) {
    for (int row = 0; row < n; ++row) {
      if (!is_free[col * n + row]) continue;
      if (!(wall_at(col - 1, row) || wall_at(col + 1, row) || wall_at(col, row - 1) ||
            wall_at(col, row + 1)))
        continue;
      rim_all.push_back({col, row});
      if (!OnBorder(col, row)) rim_inside.push_back({col, row});
    }
  }

  for (int col = 0; col < n; ++col) {
    for (int row = 0; row < n; ++row) {
      if (is_free[col * n + row]) continue;
      const std::vector<Candidate>& candidates = OnBorder(col, row) ? rim_all : rim_inside;
      int best = std::numeric_limits<int>::max();
      Candidate target = {col, row};  // only kept if the shape had no free pixel at all
      for (const Candidate& c : candidates) {
        const int dc = c.col - col;
        const int dr = c.row - row;
        const int d2 = dc * dc + dr * dr;
        if (d2 < best) {
          best = d2;
          target = c;
        }
      }
      mask[MaskOffset(col, row)] = static_cast<std::uint8_t>(target.col);
      mask[MaskOffset(col, row) + 1] = static_cast<std::uint8_t>(target.row);
    }
  }
  return mask;
}

std::string CheckMask(const std::vector<std::uint8_t>& mask, MaskShape shape) {
  if (!IsKnownShape(shape)) return "unknown mask shape " + std::to_string(static_cast<int>(shape));
  if (mask.size() != static_cast<std::size_t>(kMaskBytes)) {
    return "mask has " + std::to_string(mask.size()) + " bytes, expected " +
           std::to_string(kMaskBytes);
  }
  constexpr int n = kMaskSize;
  auto is_free = [&](int col, int row) { return mask[MaskOffset(col, row)] == kFreePixel; };

  // Wall pixels must name a free pixel inside the mask; remember which free pixels are named,
  // since those are the ones whose normals the game reads.
  std::vector<char> named(n * n);
  for (int col = 0; col < n; ++col) {
    for (int row = 0; row < n; ++row) {
      if (is_free(col, row)) continue;
      const int tc = mask[MaskOffset(col, row)];
      const int tr = mask[MaskOffset(col, row) + 1];
      // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on "(" + to_string().
      auto target = [&] {
        std::string t = "(";
        t += std::to_string(tc);
        t += ", ";
        t += std::to_string(tr);
        t += ")";
        return t;
      };
      if (tc >= n || tr >= n)
        return PixelName(col, row) + ": wall names " + target() + ", outside the mask";
      if (!is_free(tc, tr))
        return PixelName(col, row) + ": wall names " + target() + ", which is a wall pixel";
      named[tc * n + tr] = 1;
    }
  }

  // Border: free exactly on the openings, 0.3 either side of each open edge's midpoint, with
  // one pixel of slack for where the channel wall crosses the border row.
  for (int edge = kBottom; edge <= kRight; ++edge) {
    const bool open = EdgeIsOpen(shape, static_cast<Edge>(edge));
    for (int along = 0; along < n; ++along) {
      const int col = edge == kLeft ? 0 : edge == kRight ? n - 1 : along;
      const int row = edge == kBottom ? 0 : edge == kTop ? n - 1 : along;
      const double offset = std::abs(along + 0.5 - kCentre);  // pixels from the edge midpoint
      const std::string where = std::string(kEdgeNames[edge]) + " edge";
      if (!open && is_free(col, row)) return PixelName(col, row) + ": free on the closed " + where;
      if (open && offset > kChannelHalfWidth + 1.0 && is_free(col, row)) {
        return PixelName(col, row) + ": free on the " + where + " outside its opening";
      }
      if (open && offset < kChannelHalfWidth - 1.0 && !is_free(col, row)) {
        return PixelName(col, row) + ": wall inside the " + where + " opening";
      }
    }
  }

  // Normals that are read must lead back into free space.
  for (int col = 0; col < n; ++col) {
    for (int row = 0; row < n; ++row) {
      if (!is_free(col, row)) continue;
      const int edge = BorderEdge(col, row);
      if (edge < 0 && !named[col * n + row]) continue;
      const int code = mask[MaskOffset(col, row) + 1];
      const Vec2 normal = DecodeNormal(code);
      const int step_col = static_cast<int>(std::floor(col + 0.5 + 2.0 * normal.x));
      const int step_row = static_cast<int>(std::floor(row + 0.5 + 2.0 * normal.y));
      const bool inside = step_col >= 0 && step_row >= 0 && step_col < n && step_row < n;
      const std::string what = PixelName(col, row) + ": normal code " + std::to_string(code);
      if (edge >= 0) {
        // An opening pixel puts escaped particles back: its normal must face into the cell.
        const Vec2 inward = DecodeNormal(kInwardCodes[edge]);
        const bool faces_in = normal.x * inward.x + normal.y * inward.y > std::numbers::sqrt2 / 2.0;
        if (!faces_in || !inside || !is_free(step_col, step_row)) {
          return what + " on the " + kEdgeNames[edge] + " opening does not point into the cell";
        }
        continue;
      }
      if (inside) {
        if (!is_free(step_col, step_row)) return what + " points into the wall";
        continue;
      }
      // Leaving the square is fine through an opening, whose border pixels are the free ones.
      const int exit_col = std::clamp(step_col, 0, n - 1);
      const int exit_row = std::clamp(step_row, 0, n - 1);
      if (!is_free(exit_col, exit_row))
        return what + " points out of the square through a closed edge";
    }
  }
  return "";
}

}  // namespace aquaturn::tools
