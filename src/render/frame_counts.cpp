// The pixels a batch of triangles covers in a picture, for the frame's counts.
#include "render/frame_counts.h"

#include <cmath>

namespace render {
namespace {

struct Point {
  double x, y;
};

// The part of a convex polygon on the inner side of one edge of the picture: `axis` 0 for x,
// 1 for y; `keep_below` keeps coordinates up to `limit`, otherwise from it.
int ClipEdge(const Point* in, int n, Point* out, int axis, double limit, bool keep_below) {
  auto inside = [&](const Point& p) {
    const double v = axis == 0 ? p.x : p.y;
    return keep_below ? v <= limit : v >= limit;
  };
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const Point& a = in[i];
    const Point& b = in[(i + 1) % n];
    const bool ia = inside(a), ib = inside(b);
    if (ia) out[m++] = a;
    if (ia != ib) {
      const double va = axis == 0 ? a.x : a.y, vb = axis == 0 ? b.x : b.y;
      const double t = (limit - va) / (vb - va);
      out[m++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
  }
  return m;
}

}  // namespace

double CoveredPixels(const std::vector<Vertex>& vertices,
                     const std::array<float, 16>& view_projection, int width, int height) {
  const std::array<float, 16>& m = view_projection;
  auto to_pixels = [&](const Vertex& v) {
    // Column-major: clip = M (x, y, 0, 1).
    const double cx = m[0] * v.x + m[4] * v.y + m[12];
    const double cy = m[1] * v.x + m[5] * v.y + m[13];
    const double cw = m[3] * v.x + m[7] * v.y + m[15];
    const double w = cw != 0 ? cw : 1;
    return Point{(cx / w + 1) * 0.5 * width, (cy / w + 1) * 0.5 * height};
  };
  double covered = 0;
  for (std::size_t t = 0; t + 2 < vertices.size(); t += 3) {
    // A triangle clipped by four edges has at most seven corners.
    Point a[8], b[8];
    a[0] = to_pixels(vertices[t]);
    a[1] = to_pixels(vertices[t + 1]);
    a[2] = to_pixels(vertices[t + 2]);
    int n = ClipEdge(a, 3, b, 0, 0, false);
    n = ClipEdge(b, n, a, 0, width, true);
    n = ClipEdge(a, n, b, 1, 0, false);
    n = ClipEdge(b, n, a, 1, height, true);
    double area = 0;
    for (int i = 0; i < n; ++i) {
      const Point& p = a[i];
      const Point& q = a[(i + 1) % n];
      area += p.x * q.y - q.x * p.y;
    }
    covered += std::fabs(area) * 0.5;
  }
  return covered;
}

}  // namespace render
