// The contact pass's working storage and the arithmetic of one touching pair.
//
// The pass tests every candidate pair first and resolves the touching ones afterwards, in the
// same order as a test-and-resolve loop would: the tests read only positions, radii, pipes and
// depths, which no contact changes. The arithmetic below is the one place both the pass and a
// single call of `HandleBallsCollision` take it from, so the two cannot drift apart.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace aquaturn {

inline constexpr float kContactNormalGuard = 1e-5f;     // centres closer give no direction
inline constexpr float kContactCoincident = 1e-6f;      // distance taken for coincident centres
inline constexpr float kContactCoincidentSqr = 1e-12f;  // |n| < 1e-6, compared squared

// What one touching pair does that depends only on where the two particles are and how big:
// the normal, the masses and the two pushes. Worked out for many pairs at once.
struct PairGeometry {
  float nx, ny;    // unit normal from the first particle to the second
  float ma, mb;    // masses, radius cubed
  float M;         // ma + mb
  float fax, fay;  // push taken from the first particle's force, an acceleration
  float fbx, fby;  // push added to the second particle's force
};

// `push` is the ramp of the separating push at this step and `stiffness` its tuning value.
inline PairGeometry ContactGeometry(float ax, float ay, float ra, float bx, float by, float rb,
                                    float dt, float push, float stiffness) {
  PairGeometry g;
  const float dx = bx - ax, dy = by - ay;
  float L = std::sqrt(dx * dx + dy * dy);
  float nx = 0, ny = 0;
  if (L > kContactNormalGuard) {
    nx = dx / L;
    ny = dy / L;
  }
  if (nx * nx + ny * ny < kContactCoincidentSqr) {
    // Coincident centres: push them apart vertically.
    L = kContactCoincident;
    nx = 0;
    ny = 1;
  }
  g.nx = nx;
  g.ny = ny;
  g.ma = ra * ra * ra;
  g.mb = rb * rb * rb;
  g.M = g.ma + g.mb;
  // A push proportional to the overlap; the lighter particle gets the larger share.
  const float overlap = ra + rb - L;
  const float F = overlap / dt / dt * stiffness;
  const float G = push * F;
  g.fax = nx * 2.0f * G * g.mb / g.M;
  g.fay = ny * 2.0f * G * g.mb / g.M;
  g.fbx = nx * 2.0f * G * g.ma / g.M;
  g.fby = ny * 2.0f * G * g.ma / g.M;
  return g;
}

// Perfectly inelastic along the normal: both leave with the common normal speed and keep their
// own tangential speeds. Velocities in world units per second.
inline void ExchangeNormalSpeeds(const PairGeometry& g, float& vax, float& vay, float& vbx,
                                 float& vby) {
  const float nx = g.nx, ny = g.ny;
  const float ua = vax * nx + vay * ny;
  const float ub = vbx * nx + vby * ny;
  const float ta = vay * nx - vax * ny;
  const float tb = vby * nx - vbx * ny;
  const float u = (g.ma * ua + g.mb * ub) / g.M;
  // u n + t (-ny, nx), as the sum of the two vectors.
  vax = nx * u + -ny * ta;
  vay = ny * u + nx * ta;
  vbx = nx * u + -ny * tb;
  vby = ny * u + nx * tb;
}

// Working storage of the contact pass, allocated with the pool and reused by every step.
struct ContactScratch {
  // Per pool slot, for the slots in play this step.
  std::vector<float> x, y;                // position, world units
  std::vector<float> radius;              // -1 for a free slot, which no squared distance is below
  std::vector<std::int32_t> code;         // cell, pipe slot and bowl layer packed (contacts.cpp)
  std::vector<std::int32_t> column, row;  // hash square
  std::vector<float> vx, vy, fx, fy;      // velocity and gathered force
  std::vector<std::int32_t> kind;         // water kind
  std::vector<std::int32_t> touches;      // contacts this step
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
  // Touching pairs waiting to be resolved, in the order they are resolved.
  std::vector<std::int32_t> pair_a, pair_b;
  std::vector<PairGeometry> pair_geometry;

  void Allocate(int max_balls, int squares);
};

}  // namespace aquaturn
