// The arithmetic of one touching pair, for any lane type: written once for one pair (float),
// four pairs at a time (Float4) and eight (the contact pass's wide lanes), the same operations
// in the same order on each lane, so every lane's result is the one-pair result bit for bit.
//
// This file has no include guard on purpose: contact_pairs.h includes it inside the game's
// namespace, and the contact pass includes it a second time inside a namespace of its own
// compiled for the wider vector unit of processors that have one, so both widths run the same
// written operations. An including namespace that wants eight lanes declares Sqrt and Select
// for them first.
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

inline constexpr float kContactNormalGuard = 1e-5f;     // centres closer give no direction
inline constexpr float kContactCoincident = 1e-6f;      // distance taken for coincident centres
inline constexpr float kContactCoincidentSqr = 1e-12f;  // |n| < 1e-6, compared squared

// Four lanes of floats and the lane masks their comparisons give (all bits set where true).
typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Mask4 __attribute__((vector_size(16)));

template <class T>
inline T Splat(float v) {
  if constexpr (sizeof(T) == sizeof(float)) {
    return v;
  } else if constexpr (sizeof(T) == 4 * sizeof(float)) {
    return T{v, v, v, v};
  } else {
    return T{v, v, v, v, v, v, v, v};
  }
}
inline float Sqrt(float v) { return std::sqrt(v); }
// The square root is correctly rounded in either form, so each lane equals std::sqrt.
inline Float4 Sqrt(Float4 v) {
#if defined(__SSE2__)
  return _mm_sqrt_ps(v);
#else
  Float4 r;
  for (int k = 0; k < 4; ++k) r[k] = std::sqrt(v[k]);
  return r;
#endif
}
inline float Select(bool m, float a, float b) { return m ? a : b; }
inline Float4 Select(Mask4 m, Float4 a, Float4 b) {
  return reinterpret_cast<Float4>((reinterpret_cast<Mask4>(a) & m) |
                                  (reinterpret_cast<Mask4>(b) & ~m));
}

// What one touching pair does that depends only on where the two particles are and how big:
// the normal, the masses and the two pushes.
template <class T>
struct PairGeometryOf {
  T nx, ny;    // unit normal from the first particle to the second
  T ma, mb;    // masses, radius cubed
  T M;         // ma + mb
  T fax, fay;  // push taken from the first particle's force, an acceleration
  T fbx, fby;  // push added to the second particle's force
};

// `push` is the ramp of the separating push at this step and `stiffness` its tuning value.
template <class T>
inline PairGeometryOf<T> ContactGeometry(T ax, T ay, T ra, T bx, T by, T rb, float dt, float push,
                                         float stiffness) {
  PairGeometryOf<T> g;
  const T dx = bx - ax, dy = by - ay;
  T L = Sqrt(dx * dx + dy * dy);
  const T zero = Splat<T>(0.0f);
  T nx = Select(L > Splat<T>(kContactNormalGuard), dx / L, zero);
  T ny = Select(L > Splat<T>(kContactNormalGuard), dy / L, zero);
  // Coincident centres: push them apart vertically.
  const auto coincident = nx * nx + ny * ny < Splat<T>(kContactCoincidentSqr);
  L = Select(coincident, Splat<T>(kContactCoincident), L);
  nx = Select(coincident, zero, nx);
  ny = Select(coincident, Splat<T>(1.0f), ny);
  g.nx = nx;
  g.ny = ny;
  g.ma = ra * ra * ra;
  g.mb = rb * rb * rb;
  g.M = g.ma + g.mb;
  // A push proportional to the overlap; the lighter particle gets the larger share.
  const T overlap = ra + rb - L;
  const T F = overlap / Splat<T>(dt) / Splat<T>(dt) * Splat<T>(stiffness);
  const T G = Splat<T>(push) * F;
  const T two = Splat<T>(2.0f);
  g.fax = nx * two * G * g.mb / g.M;
  g.fay = ny * two * G * g.mb / g.M;
  g.fbx = nx * two * G * g.ma / g.M;
  g.fby = ny * two * G * g.ma / g.M;
  return g;
}

// Stores a group of pairs' geometry at place `at` of the arrays of `out`, any record with the
// nine fields as float pointers.
template <class T, class Out>
inline void StoreGeometry(const Out& out, std::size_t at, const PairGeometryOf<T>& g) {
  std::memcpy(out.nx + at, &g.nx, sizeof g.nx);
  std::memcpy(out.ny + at, &g.ny, sizeof g.ny);
  std::memcpy(out.ma + at, &g.ma, sizeof g.ma);
  std::memcpy(out.mb + at, &g.mb, sizeof g.mb);
  std::memcpy(out.M + at, &g.M, sizeof g.M);
  std::memcpy(out.fax + at, &g.fax, sizeof g.fax);
  std::memcpy(out.fay + at, &g.fay, sizeof g.fay);
  std::memcpy(out.fbx + at, &g.fbx, sizeof g.fbx);
  std::memcpy(out.fby + at, &g.fby, sizeof g.fby);
}

// Perfectly inelastic along the normal: both leave with the common normal speed and keep their
// own tangential speeds. Velocities in world units per second. Written for one pair (float) and
// for four pairs that share no particle (Float4), lane by lane the same operations.
template <class T>
inline void ExchangeNormalSpeeds(T nx, T ny, T ma, T mb, T M, T& vax, T& vay, T& vbx, T& vby) {
  const T ua = vax * nx + vay * ny;
  const T ub = vbx * nx + vby * ny;
  const T ta = vay * nx - vax * ny;
  const T tb = vby * nx - vbx * ny;
  const T u = (ma * ua + mb * ub) / M;
  // u n + t (-ny, nx), as the sum of the two vectors.
  vax = nx * u + -ny * ta;
  vay = ny * u + nx * ta;
  vbx = nx * u + -ny * tb;
  vby = ny * u + nx * tb;
}
