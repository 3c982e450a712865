// The contact pass's resolve, batch by batch: waves, places in resolve order, the pairs'
// geometry, the exchange of normal speeds four pairs at a time, and the changes of kind.
//
// A batch's touching pairs come in the order the contacts happen (runs per first particle, in
// slot order). Each contact changes the velocities the next one reads, so that order is part of
// the result; the stages keep it while working four (or eight) pairs at a time:
//   ContactWaves      a pair goes one wave after the latest earlier pair sharing a particle
//   PlaceInWaves      each wave's pairs in their order, rounded up to four with filler pairs
//   ContactGeometry   normal, masses and pushes, from positions and radii alone (in ranges on
//                     the front end's threads)
//   ExchangeInWaves   four pairs of one wave at a time on the compact velocity records
//   ChangeKinds       the changes of kind, in the contacts' own order
#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/parallel_for.h"
#include "game/levels/level_layout.h"
#include "game/water/contact_lanes.h"
#include "game/water/processor.h"
#include "game/water/water_sim.h"

namespace aquaturn {

using contact::GeometryOut;
using contact::Load4;
using contact::LoadPairs4;
using contact::Pairs4;
using contact::PushRamp;
using contact::Store4;
using contact::Transpose4;

namespace {

// Pairs per range of the geometry with threads: a pair's geometry costs less than moving its
// results to the resolving core, so only long batches split it.
constexpr int kGeometryGrain = 1024;

}  // namespace

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define AQUATURN_WIDE_GEOMETRY 1
// Eight pairs' geometry at a time on processors with the wider vector unit: the same written
// arithmetic, included again in a namespace compiled for that unit. Its lanes do the same
// operations as the four-lane ones (correctly rounded division and square root, no fused
// multiply-add), so the results are the same bits; only the processor's check decides.
AQUATURN_BEGIN_TARGET("avx")
namespace wide {
typedef float Float8 __attribute__((vector_size(32)));
typedef std::int32_t Mask8 __attribute__((vector_size(32)));
inline Float8 Sqrt(Float8 v) { return _mm256_sqrt_ps(v); }
inline Float8 Select(Mask8 m, Float8 a, Float8 b) {
  return reinterpret_cast<Float8>((reinterpret_cast<Mask8>(a) & m) |
                                  (reinterpret_cast<Mask8>(b) & ~m));
}

#include "game/water/contact_arithmetic.h"

Float8 Join(Float4 low, Float4 high) {
  return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}

// Pairs [first, last) of the resolve order, a multiple of eight.
void PairGeometry8(const float* place, const std::int32_t* order_a, const std::int32_t* order_b,
                   int first, int last, float dt, float push, float stiffness,
                   const GeometryOut& out) {
  for (int p = first; p < last; p += 8) {
    const std::size_t at = static_cast<std::size_t>(p);
    const Pairs4 low = LoadPairs4(place, order_a, order_b, at);
    const Pairs4 high = LoadPairs4(place, order_a, order_b, at + 4);
    StoreGeometry(
        out, at,
        ContactGeometry(Join(low.ax, high.ax), Join(low.ay, high.ay), Join(low.ra, high.ra),
                        Join(low.bx, high.bx), Join(low.by, high.by), Join(low.rb, high.rb), dt,
                        push, stiffness));
  }
}
}  // namespace wide
AQUATURN_END_TARGET
#endif

bool ContactScratch::WideGeometryAvailable() {
#if defined(AQUATURN_WIDE_GEOMETRY)
  return ThisProcessor().avx;
#else
  return false;
#endif
}

namespace {

// Waves: a pair goes one wave after the latest earlier pair that shares a particle with it.
// Pairs of one wave share no particle, so they can be resolved four at a time while each
// particle still meets its contacts in their order. The pairs come in runs that share their
// first particle (one run per particle, in slot order), whose wave and count stay in registers
// through the run; its partners are all different. `wave_start` counts each wave's pairs on
// the way, one place up; the touches of every particle are counted too. Returns the last wave.
int ContactWaves(const ContactList& l, ContactScratch& s) {
  const std::int32_t* const run_slot_ = l.run_slot;
  const std::int32_t* const run_end_ = l.run_end;
  const std::int32_t* const pair_b_ = l.pair_b;
  std::int32_t* const touches_ = s.touches.data();
  std::int32_t* const wave_ = s.wave.data();
  std::int32_t* const pair_wave_ = s.pair_wave.data();
  std::int32_t* const wave_start_ = s.wave_start.data();
  int waves = 0;
  int next = 0;
  for (int run = 0; run < l.runs; ++run) {
    const std::size_t a = static_cast<std::size_t>(run_slot_[static_cast<std::size_t>(run)]);
    const int end = run_end_[static_cast<std::size_t>(run)];
    int w = wave_[a];
    touches_[a] += end - next;
    for (; next < end; ++next) {
      const std::size_t b = static_cast<std::size_t>(pair_b_[static_cast<std::size_t>(next)]);
      w = std::max(w, wave_[b]) + 1;
      wave_[b] = w;
      pair_wave_[static_cast<std::size_t>(next)] = w;
      ++touches_[b];
      ++wave_start_[static_cast<std::size_t>(w + 1)];
    }
    wave_[a] = w;
    waves = std::max(waves, w);
  }
  return waves;
}

// Each wave's pairs in their order, the wave rounded up to four with filler pairs; on the way
// the waves are cleared for the next batch, and the pairs whose kinds differ are listed (only
// they can change a kind). Returns the pairs in resolve order, fillers included, and sets
// `changing` to the pairs listed.
int PlaceInWaves(const ContactList& l, int waves, ContactScratch& s, int* changing_out) {
  std::int32_t* const order_a_ = s.order_a.data();
  std::int32_t* const order_b_ = s.order_b.data();
  std::int32_t* const wave_ = s.wave.data();
  const std::int32_t* const pair_wave_ = s.pair_wave.data();
  std::int32_t* const wave_start_ = s.wave_start.data();
  const std::int32_t* const kind_ = s.kind.data();
  std::int32_t* const kind_pairs_ = s.kind_pairs.data();
  const std::int32_t* const pair_a_ = l.pair_a;
  const std::int32_t* const pair_b_ = l.pair_b;
  const std::int32_t filler = s.filler;
  for (int w = 1; w <= waves + 1; ++w) {
    const std::size_t at = static_cast<std::size_t>(w);
    wave_start_[at] = wave_start_[at - 1] + ((wave_start_[at] + 3) & ~3);
  }
  const int padded = wave_start_[static_cast<std::size_t>(waves + 1)];
  // Every wave has pairs, so its filler pairs can only be in its last four places.
  const Mask4 fillers = {filler, filler, filler, filler};
  for (int w = 1; w <= waves; ++w) {
    const std::size_t last_four = static_cast<std::size_t>(wave_start_[w + 1] - 4);
    std::memcpy(&order_a_[last_four], &fillers, sizeof fillers);
    std::memcpy(&order_b_[last_four], &fillers, sizeof fillers);
  }
  // Pair by pair, not run by run: the end of each short run would be a mispredicted branch.
  // The pairs whose kinds differ are listed without branches.
  int changing = 0;
  for (int p = 0; p < l.pairs; ++p) {
    const std::size_t k = static_cast<std::size_t>(p);
    const std::size_t at = static_cast<std::size_t>(wave_start_[pair_wave_[k]]++);
    const std::int32_t a = pair_a_[k], b = pair_b_[k];
    order_a_[at] = a;
    order_b_[at] = b;
    wave_[static_cast<std::size_t>(a)] = 0;
    wave_[static_cast<std::size_t>(b)] = 0;
    kind_pairs_[static_cast<std::size_t>(changing)] = p;
    changing += kind_[static_cast<std::size_t>(a)] != kind_[static_cast<std::size_t>(b)] ? 1 : 0;
  }
  *changing_out = changing;
  return padded;
}

// Geometry, four pairs at a time, in resolve order; each group of four alone, so ranges of
// groups run at once.
void PairGeometryInOrder(ContactScratch& s, int padded, engine::ParallelFor* threads, float dt,
                         float push, float stiffness) {
  const float* const place_ = s.place.data();
  const std::int32_t* const order_a_ = s.order_a.data();
  const std::int32_t* const order_b_ = s.order_b.data();
  const GeometryOut out{s.nx.data(),  s.ny.data(),  s.ma.data(),  s.mb.data(), s.M.data(),
                        s.fax.data(), s.fay.data(), s.fbx.data(), s.fby.data()};
  engine::ForRanges(threads, padded / 4, kGeometryGrain / 4, [&](const int begin, const int end) {
    int p = 4 * begin;
#if defined(AQUATURN_WIDE_GEOMETRY)
    if (s.wide_geometry) {
      const int wide_end = p + (4 * end - p) / 8 * 8;
      wide::PairGeometry8(place_, order_a_, order_b_, p, wide_end, dt, push, stiffness, out);
      p = wide_end;
    }
#endif
    for (; p < 4 * end; p += 4) {
      const std::size_t at = static_cast<std::size_t>(p);
      const Pairs4 q = LoadPairs4(place_, order_a_, order_b_, at);
      StoreGeometry(out, at,
                    ContactGeometry(q.ax, q.ay, q.ra, q.bx, q.by, q.rb, dt, push, stiffness));
    }
  });
}

// Four pairs of one wave at a time: four distinct particles on each side (the filler pairs all
// write the filler slot, which nothing reads).
void ExchangeInWaves(ContactScratch& s, int padded) {
  const float* const nx_ = s.nx.data();
  const float* const ny_ = s.ny.data();
  const float* const ma_ = s.ma.data();
  const float* const mb_ = s.mb.data();
  const float* const M_ = s.M.data();
  const float* const fax_ = s.fax.data();
  const float* const fay_ = s.fay.data();
  const float* const fbx_ = s.fbx.data();
  const float* const fby_ = s.fby.data();
  float* const motion_ = s.motion.data();
  const std::int32_t* const order_a_ = s.order_a.data();
  const std::int32_t* const order_b_ = s.order_b.data();
  for (int p = 0; p < padded; p += 4) {
    const std::size_t at = static_cast<std::size_t>(p);
    float* const a0 = &motion_[4 * static_cast<std::size_t>(order_a_[at])];
    float* const a1 = &motion_[4 * static_cast<std::size_t>(order_a_[at + 1])];
    float* const a2 = &motion_[4 * static_cast<std::size_t>(order_a_[at + 2])];
    float* const a3 = &motion_[4 * static_cast<std::size_t>(order_a_[at + 3])];
    float* const b0 = &motion_[4 * static_cast<std::size_t>(order_b_[at])];
    float* const b1 = &motion_[4 * static_cast<std::size_t>(order_b_[at + 1])];
    float* const b2 = &motion_[4 * static_cast<std::size_t>(order_b_[at + 2])];
    float* const b3 = &motion_[4 * static_cast<std::size_t>(order_b_[at + 3])];
    Float4 vax = Load4(a0), vay = Load4(a1), fxa = Load4(a2), fya = Load4(a3);
    Float4 vbx = Load4(b0), vby = Load4(b1), fxb = Load4(b2), fyb = Load4(b3);
    Transpose4(vax, vay, fxa, fya);
    Transpose4(vbx, vby, fxb, fyb);
    ExchangeNormalSpeeds(Load4(&nx_[at]), Load4(&ny_[at]), Load4(&ma_[at]), Load4(&mb_[at]),
                         Load4(&M_[at]), vax, vay, vbx, vby);
    fxa -= Load4(&fax_[at]);
    fya -= Load4(&fay_[at]);
    fxb += Load4(&fbx_[at]);
    fyb += Load4(&fby_[at]);
    Transpose4(vax, vay, fxa, fya);
    Transpose4(vbx, vby, fxb, fyb);
    Store4(a0, vax);
    Store4(a1, vay);
    Store4(a2, fxa);
    Store4(a3, fya);
    Store4(b0, vbx);
    Store4(b1, vby);
    Store4(b2, fxb);
    Store4(b3, fyb);
  }
}

}  // namespace

void WaterSim::ResolveContacts(const ContactList& l, float delta_time, float push,
                               float stiffness) {
  if (l.pairs == 0) return;
  ContactScratch& s = _water._contact_scratch;
  const int waves = ContactWaves(l, s);
  int changing = 0;
  const int padded = PlaceInWaves(l, waves, s, &changing);
  PairGeometryInOrder(s, padded, StepThreads(), delta_time, push, stiffness);
  ExchangeInWaves(s, padded);
  // The counts start from zero for the next batch (the placing above moved each wave's start
  // onto the next wave's, and the filler pairs sit between the last pair and there).
  std::fill(s.wave_start.data(), s.wave_start.data() + waves + 2, 0);
  ChangeKinds(l, changing);
}

void WaterSim::ChangeKinds(const ContactList& l, int changing) {
  // Changes of kind read and write only kinds (and draw from the game's random generator for
  // plain water), so they follow in the contacts' own order. Only the pairs whose kinds
  // differed before the first change of the batch can change one: a particle that changes
  // kind is held for the rest of the step (`_frames_to_change_type`), so a pair whose kinds
  // come to differ later in the batch does nothing.
  ContactScratch& s = _water._contact_scratch;
  std::int32_t* const kind_ = s.kind.data();
  const std::int32_t* const kind_pairs_ = s.kind_pairs.data();
  for (int c = 0; c < changing; ++c) {
    const std::size_t p = static_cast<std::size_t>(kind_pairs_[static_cast<std::size_t>(c)]);
    const std::size_t a = static_cast<std::size_t>(l.pair_a[p]);
    const std::size_t b = static_cast<std::size_t>(l.pair_b[p]);
    if (kind_[a] == kind_[b]) continue;
    Ball& ba = _water._balls[a];
    Ball& bb = _water._balls[b];
    ChangeKindsOnContact(ba, bb);
    kind_[a] = ba._ball_type;
    kind_[b] = bb._ball_type;
  }
}

void WaterSim::HandleBallsCollision(int i, int j, float delta_time) {
  Ball& a = _water._balls[static_cast<std::size_t>(i)];
  Ball& b = _water._balls[static_cast<std::size_t>(j)];
  const PairGeometry g = ContactGeometry(
      a._position.x, a._position.y, a._radius, b._position.x, b._position.y, b._radius, delta_time,
      PushRamp(_frame, delta_time), BALL_TO_BALL_COLLISION_FORCE);
  ExchangeNormalSpeeds(g.nx, g.ny, g.ma, g.mb, g.M, a._velocity.x, a._velocity.y, b._velocity.x,
                       b._velocity.y);
  a._last_particle_collision_frame = _frame;
  b._last_particle_collision_frame = _frame;
  a._force.x -= g.fax;
  a._force.y -= g.fay;
  b._force.x += g.fbx;
  b._force.y += g.fby;
  ChangeKindsOnContact(a, b);
}

void WaterSim::ChangeKindsOnContact(Ball& a, Ball& b) {
  // The water of the network that reached this pipe spreads its colour.
  if (a._ball_type == b._ball_type) return;
  if (a._frames_to_change_type != 0 || b._frames_to_change_type != 0) return;
  const Grid g = a._grid;
  const std::int32_t S = _bfs_water_source_index[g.x][g.y][g.z];
  if (S == -1) return;
  const std::int32_t U = _water_sources_updated_balls_type[static_cast<std::size_t>(S)];
  if (U == 3) {
    // Mixed network: both turn mixed, except inside a source, which keeps its own kind.
    const Piece* pa = _grid_rotating_pipes[a._grid.x][a._grid.y];
    const Piece* pb = _grid_rotating_pipes[b._grid.x][b._grid.y];
    if (!pa || pa->_type != kWaterSource) {
      a.SetBallType(3, _ball_sprites);
      a._frames_to_change_type = 1;
    }
    if (!pb || pb->_type != kWaterSource) {
      b.SetBallType(3, _ball_sprites);
      b._frames_to_change_type = 1;
    }
  } else if (U == a._ball_type) {
    b.SetBallType(a._ball_type, _ball_sprites);
    b._frames_to_change_type = 1;
  } else if (U == b._ball_type) {
    a.SetBallType(b._ball_type, _ball_sprites);
    a._frames_to_change_type = 1;
  } else {
    return;
  }
  _ball_hit_vibration = true;
  a._changing_type_resize_time_left = BALL_TYPE_CHANGE_SCALE_TIME;
  b._changing_type_resize_time_left = BALL_TYPE_CHANGE_SCALE_TIME;
}

}  // namespace aquaturn
