// The contact pass's working storage and the arithmetic of one touching pair.
//
// The pass tests every candidate pair first and resolves the touching ones afterwards, with
// the same result as a test-and-resolve loop: the tests read only positions, radii, pipes and
// depths, which no contact changes. The arithmetic below is the one place both the pass and a
// single call of `HandleBallsCollision` take it from, so the two cannot drift apart. It is
// written once for one pair (float) and for four pairs at a time (Float4, the same operations
// in the same order on each lane, so every lane's result is the one-pair result bit for bit).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace aquaturn {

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
  } else {
    return T{v, v, v, v};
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
using PairGeometry = PairGeometryOf<float>;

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

// Working storage of the contact pass, allocated with the pool and reused by every step.
struct ContactScratch {
  // Per pool slot, for the slots in play this step.
  // Four floats per slot, read together: x, y (world units), radius (-1 for a free slot, which
  // no squared distance is below) and the bits of the contact code (cell, pipe slot and bowl
  // layer packed, contacts.cpp). One more record than slots for the filler slot.
  std::vector<float> place;
  std::vector<std::int32_t> column, row;  // hash square
  // Velocity and gathered force, four floats per slot (vx, vy, fx, fy): a contact reads and
  // writes both of its particles' records whole. One more record than slots, at slot
  // `max_balls`, takes the writes of the filler pairs that round each wave up to four.
  std::vector<float> motion;
  std::vector<std::int32_t> kind;        // water kind
  std::vector<std::int32_t> touches;     // contacts this step
  std::vector<std::int32_t> wave;        // latest wave of the batch that moves the particle
  std::vector<std::int32_t> slot_stamp;  // step that last copied the slot
  std::int32_t filler = 0;               // the filler slot, one past the pool
  // The square hash copied so that each column's squares lie one after another in row order:
  // the three squares of a column around a particle are one run of entries.
  std::vector<std::int32_t> square_start;  // first entry of each square, one past the last
  std::vector<std::int32_t> square_count;
  std::vector<std::int32_t> square_stamp;  // step that last listed the square as used
  std::vector<std::int32_t> used_squares;
  std::int32_t stamp = 0;
  std::vector<std::int32_t> entry_slot;
  std::vector<float> entry_x, entry_y, entry_radius;
  std::vector<std::int32_t> entry_code;
  // Touching pairs of one batch in the order the contacts happen and their waves; then the
  // same pairs in the order they are resolved, each wave rounded up to four with filler pairs,
  // and their geometry (one array per field, four pairs at a time).
  // With threads each block of candidate tests lists its pairs and runs in a region of its own:
  // region r starts at r x pair_stride in pair_a and pair_b and at r x run_stride in run_slot
  // and run_end.
  std::vector<std::int32_t> pair_a, pair_b;  // the first particle (its run's) and the second
  std::vector<std::int32_t> kind_pairs;      // the pairs of a batch whose kinds differ
  std::vector<std::int32_t> pair_wave, wave_start;
  std::vector<std::int32_t> run_slot, run_end;  // runs of pairs that share their first particle
  std::vector<std::int32_t> order_a, order_b;
  std::vector<float> nx, ny, ma, mb, M, fax, fay, fbx, fby;

  int regions = 1;
  int pair_stride = 0;
  int run_stride = 0;
  static constexpr int kMostRegions = 16;
  // Regions worth having for a pool of `threads` threads.
  static int RegionsFor(int threads);

  void Allocate(int max_balls, int squares, int regions_wanted = 1);
};

}  // namespace aquaturn
