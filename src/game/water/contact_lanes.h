// The contact pass's lane operations: loads and stores of four lanes, lane bits, the 4 x 4
// transpose, and the pairs' records read for the geometry (contacts.cpp, contact_resolve.cpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/water/contact_pairs.h"

namespace aquaturn::contact {

// Strength of the separating push at this step: half at start-up, full after 1 s.
inline float PushRamp(int frame, float dt) {
  constexpr float kPushStart = 0.45f;
  constexpr float kPushFull = 0.9f;
  const float elapsed = static_cast<float>(frame) * dt;  // seconds since the board was created
  if (elapsed < 1.0f) return kPushStart + kPushStart * std::clamp(elapsed, 0.0f, 1.0f);
  return kPushFull;
}

inline Float4 Load4(const float* p) {
  Float4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store4(float* p, Float4 v) { std::memcpy(p, &v, sizeof v); }
inline Mask4 LoadMask4(const std::int32_t* p) {
  Mask4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// One bit per lane that is set, lane 0 lowest.
inline int LaneBits(Mask4 m) {
#if defined(__SSE2__)
  return _mm_movemask_ps(reinterpret_cast<__m128>(m));
#else
  return (m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8);
#endif
}

// Four records of four floats in, their four fields out (and the other way round: the
// transpose is its own inverse). Shuffles only, so the values are moved, never changed.
inline void Transpose4(Float4& r0, Float4& r1, Float4& r2, Float4& r3) {
  const Float4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
  const Float4 t1 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
  const Float4 t2 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
  const Float4 t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
  r0 = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
  r1 = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
  r2 = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
  r3 = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
}

// Where the geometry of the pairs in resolve order goes: one array per field.
struct GeometryOut {
  float *nx, *ny, *ma, *mb, *M, *fax, *fay, *fbx, *fby;
};

// Both particles' records of pairs [at, at + 4) of the resolve order, as fields.
struct Pairs4 {
  Float4 ax, ay, ra, bx, by, rb;
};
[[gnu::always_inline]] inline Pairs4 LoadPairs4(const float* place, const std::int32_t* order_a,
                                                const std::int32_t* order_b, std::size_t at) {
  auto record = [place](std::int32_t slot) {
    return Load4(&place[4 * static_cast<std::size_t>(slot)]);
  };
  Pairs4 p;
  Float4 pad_a = record(order_a[at + 3]), pad_b = record(order_b[at + 3]);
  p.ax = record(order_a[at]);
  p.ay = record(order_a[at + 1]);
  p.ra = record(order_a[at + 2]);
  Transpose4(p.ax, p.ay, p.ra, pad_a);
  p.bx = record(order_b[at]);
  p.by = record(order_b[at + 1]);
  p.rb = record(order_b[at + 2]);
  Transpose4(p.bx, p.by, p.rb, pad_b);
  return p;
}

}  // namespace aquaturn::contact
