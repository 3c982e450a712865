// Particle-to-particle contacts: the pass's stages up to the resolve, and its order.
//
// Every touching pair is resolved in a fixed order: particles by ascending slot, then the 3 x 3
// hash squares around each by column and row, then each square's entries as stored. The order
// is part of the result, since each contact changes the velocities the next one reads. The pass
// keeps that order while doing the work in sweeps that suit the processor, in named stages:
//   CopyParticlesForContacts  compact copies of what the pass reads and writes, and the box of
//                             the particles' squares
//   CopySquaresForContacts    the square hash copied so that a column's squares are one run
//   TestCandidates            a batch of particles' candidates tested four at a time without
//                             branches, the touching pairs listed in resolve order
//   ResolveContacts           waves, geometry, the exchange and the changes of kind
//                             (contact_resolve.cpp)
//   CopyBackContacts          velocities, forces and touches back into the particles
//
// With the front end's threads the candidate tests of blocks of particles run at once, each
// block into lists of its own, and the lists are resolved one after another in the particles'
// order, so the result is the same to the bit; the step's thread resolves the blocks already
// tested while the others still test. The geometry of the pairs of a long batch, which depends
// on positions and radii alone, runs in ranges too. The waves, the resolve itself and the
// changes of kind stay on the step's thread.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSSE3__)
#include <tmmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/parallel_for.h"
#include "game/water/contact_lanes.h"
#include "game/water/processor.h"
#include "game/water/water_sim.h"

namespace aquaturn {

using contact::LaneBits;
using contact::Load4;
using contact::LoadMask4;
using contact::PushRamp;

namespace {

// Touching pairs listed before the batch is resolved; one particle adds at most the entries
// of its 3 x 3 squares.
constexpr int kPairBatch = 4096;
constexpr int kMostCandidates = 9 * Square::MAX_BALLS;
// Room for the pairs of one batch: its pairs, what its last particle adds, and the four values
// an append writes past the count.
constexpr int kBatchRoom = kPairBatch + kMostCandidates + 8;

// With threads: the least particles in a block of candidate tests and the most blocks per thread
// (a few more blocks than threads keep every thread busy when one is held up). Below two
// blocks' worth the tests run on the step's thread alone (aquaturn_bench BM_ContactsThreads,
// BM_FixedStepThreads).
constexpr int kBlockParticles = 256;
constexpr int kBlocksPerThread = 2;

// Appending the set lanes of a 4-bit mask in lane order. Four values are written whatever the
// count; the ones past it are overwritten by the next append.
#if defined(__SSSE3__)
// Byte shuffles that move the set lanes to the front, in lane order.
constexpr std::array<std::array<std::int8_t, 16>, 16> MakeLaneShuffles() {
  std::array<std::array<std::int8_t, 16>, 16> table{};
  for (int m = 0; m < 16; ++m) {
    int to = 0;
    for (int l = 0; l < 4; ++l) {
      if (((m >> l) & 1) == 0) continue;
      for (int b = 0; b < 4; ++b)
        table[static_cast<std::size_t>(m)][static_cast<std::size_t>(4 * to + b)] =
            static_cast<std::int8_t>(4 * l + b);
      ++to;
    }
    for (int b = 4 * to; b < 16; ++b)
      table[static_cast<std::size_t>(m)][static_cast<std::size_t>(b)] = -1;
  }
  return table;
}
alignas(16) constexpr std::array<std::array<std::int8_t, 16>, 16> kLaneShuffles =
    MakeLaneShuffles();

void AppendTaken(std::int32_t* out, Mask4 values, int take) {
  __m128i shuffle;
  std::memcpy(&shuffle, kLaneShuffles[static_cast<std::size_t>(take)].data(), sizeof shuffle);
  const __m128i packed = _mm_shuffle_epi8(reinterpret_cast<__m128i>(values), shuffle);
  std::memcpy(out, &packed, sizeof packed);
}
#else
// Where each lane goes: a set lane to its rank among the set lanes, a clear lane to the first
// place after them.
constexpr std::array<std::array<std::size_t, 4>, 16> MakeLanePlaces() {
  std::array<std::array<std::size_t, 4>, 16> table{};
  for (int m = 0; m < 16; ++m) {
    int count = 0;
    for (int l = 0; l < 4; ++l) count += (m >> l) & 1;
    int rank = 0;
    for (int l = 0; l < 4; ++l) {
      const bool set = ((m >> l) & 1) != 0;
      table[static_cast<std::size_t>(m)][static_cast<std::size_t>(l)] =
          static_cast<std::size_t>(set ? rank : count);
      rank += set ? 1 : 0;
    }
  }
  return table;
}
constexpr std::array<std::array<std::size_t, 4>, 16> kLanePlaces = MakeLanePlaces();

void AppendTaken(std::int32_t* out, Mask4 values, int take) {
  const std::array<std::size_t, 4>& to = kLanePlaces[static_cast<std::size_t>(take)];
  out[to[0]] = values[0];
  out[to[1]] = values[1];
  out[to[2]] = values[2];
  out[to[3]] = values[3];
}
#endif

// True on the thread that runs the step while it hands blocks of candidate tests to the other
// threads: only it resolves.
thread_local bool t_step_thread = false;

// A particle's cell, pipe slot and layer in one integer: bit 0 the bowl layer, bit 1 the pipe
// slot, the cell (column x 8 + row) above them.
std::int32_t ContactCode(Grid g, bool in_bowl) {
  return ((g.x * 8 + g.y) << 2) | ((g.z & 1) << 1) | (in_bowl ? 1 : 0);
}

// Where the candidate tests stopped: the pairs and runs listed and the place in the slots in
// play after the last particle tested.
struct Listed {
  int pairs, runs, stop;
};

// Four lanes.
constexpr int kLanes = 4;
using Lanes = Float4;
using LaneMask = Mask4;
inline LaneMask LaneIndices() { return LaneMask{0, 1, 2, 3}; }
inline LaneMask SplatMask(std::int32_t v) { return LaneMask{v, v, v, v}; }
inline Lanes SplatLanes(float v) { return Lanes{v, v, v, v}; }
inline Lanes LoadLanes(const float* p) { return Load4(p); }
inline LaneMask LoadLaneMask(const std::int32_t* p) { return LoadMask4(p); }
inline int MaskBits(LaneMask m) { return LaneBits(m); }

#include "game/water/contact_candidates.inc"

}  // namespace

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define AQUATURN_WIDE_TESTS 1
// Eight candidates at a time on processors with the wider integer vector unit: the same tests,
// included again in a namespace compiled for it.
AQUATURN_BEGIN_TARGET("avx2,popcnt")
namespace {
namespace wide_tests {
constexpr int kLanes = 8;
typedef float Lanes __attribute__((vector_size(32)));
typedef std::int32_t LaneMask __attribute__((vector_size(32)));
inline LaneMask LaneIndices() { return LaneMask{0, 1, 2, 3, 4, 5, 6, 7}; }
inline LaneMask SplatMask(std::int32_t v) { return LaneMask{v, v, v, v, v, v, v, v}; }
inline Lanes SplatLanes(float v) { return Lanes{v, v, v, v, v, v, v, v}; }
inline Lanes LoadLanes(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline LaneMask LoadLaneMask(const std::int32_t* p) {
  LaneMask v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline int MaskBits(LaneMask m) { return _mm256_movemask_ps(reinterpret_cast<__m256>(m)); }
// Lane permutations that move the set lanes of an 8-bit mask to the front, in lane order.
constexpr std::array<std::array<std::int32_t, 8>, 256> MakeLanePermutes() {
  std::array<std::array<std::int32_t, 8>, 256> table{};
  for (int m = 0; m < 256; ++m) {
    int to = 0;
    for (int l = 0; l < 8; ++l) {
      if (((m >> l) & 1) != 0)
        table[static_cast<std::size_t>(m)][static_cast<std::size_t>(to++)] = l;
    }
    for (; to < 8; ++to) table[static_cast<std::size_t>(m)][static_cast<std::size_t>(to)] = 0;
  }
  return table;
}
alignas(32) constexpr std::array<std::array<std::int32_t, 8>, 256> kLanePermutes =
    MakeLanePermutes();
// Eight values are written whatever the count; the ones past it are overwritten by the next.
inline void AppendTaken(std::int32_t* out, LaneMask values, int take) {
  __m256i permute;
  std::memcpy(&permute, kLanePermutes[static_cast<std::size_t>(take)].data(), sizeof permute);
  const __m256i packed = _mm256_permutevar8x32_epi32(reinterpret_cast<__m256i>(values), permute);
  std::memcpy(out, &packed, sizeof packed);
}

#include "game/water/contact_candidates.inc"
}  // namespace wide_tests
}  // namespace
AQUATURN_END_TARGET
#endif

bool ContactScratch::WideTestsAvailable() {
#if defined(AQUATURN_WIDE_TESTS)
  return ThisProcessor().avx2 && ThisProcessor().popcnt;
#else
  return false;
#endif
}

int ContactScratch::RegionsFor(int threads) {
  return std::clamp(threads * kBlocksPerThread, 1, kMostRegions);
}

void ContactScratch::Allocate(int max_balls, int squares, int regions_wanted) {
  const std::size_t n = static_cast<std::size_t>(max_balls);
  // One slot more than the pool: the filler slot, where the filler pairs' particles sit (at
  // the origin, of radius 1, so that their geometry stays finite).
  place.assign(4 * (n + 1), 0.0f);
  place[4 * n + 2] = 1.0f;
  filler = max_balls;
  motion.assign(4 * (n + 1), 0.0f);
  // Entries have room for a group of eight that starts at the last one.
  for (auto* v : {&entry_x, &entry_y, &entry_radius}) v->assign(n + 8, 0.0f);
  for (auto* v : {&entry_slot, &entry_code}) v->assign(n + 8, 0);
  for (auto* v : {&column, &row, &kind, &touches, &wave, &slot_stamp}) v->assign(n, 0);
  const std::size_t q = static_cast<std::size_t>(squares);
  // Room for a group of four that starts at the last square (the starts are worked out four
  // rows at a time).
  square_start.assign(q + 4, 0);
  square_count.assign(q + 4, 0);
  stamp = 0;
  // A batch, plus what its last particle adds, plus padding to a multiple of four.
  const std::size_t pairs = static_cast<std::size_t>(kPairBatch + kMostCandidates + 4);
  pair_wave.assign(pairs, 0);
  wave_start.assign(pairs + 3, 0);
  // The lists of the candidate tests, one region per block: the pairs of a batch, and a run for
  // each particle at most.
  regions = std::clamp(regions_wanted, 1, kMostRegions);
  wide_geometry = WideGeometryAvailable();
  wide_tests = WideTestsAvailable();
  pair_stride = kBatchRoom;
  run_stride = max_balls;
  const std::size_t r = static_cast<std::size_t>(regions);
  for (auto* v : {&pair_a, &pair_b}) v->assign(r * static_cast<std::size_t>(kBatchRoom), 0);
  kind_pairs.assign(static_cast<std::size_t>(kBatchRoom), 0);
  for (auto* v : {&run_slot, &run_end}) v->assign(r * n, 0);
  // In resolve order every wave may gain up to three filler pairs.
  for (auto* v : {&order_a, &order_b}) v->assign(4 * pairs, 0);
  for (auto* v : {&nx, &ny, &ma, &mb, &M, &fax, &fay, &fbx, &fby}) v->assign(4 * pairs, 0.0f);
}

ContactBox WaterSim::CopyParticlesForContacts() {
  ContactScratch& s = _water._contact_scratch;
  const float h = _grid_square_size * 0.5f;  // depth of the bowl layer
  if (s.stamp == std::numeric_limits<std::int32_t>::max()) {
    std::fill(s.slot_stamp.begin(), s.slot_stamp.end(), 0);
    s.stamp = 0;
  }
  const std::int32_t stamp = ++s.stamp;
  // Raw pointers and a local stamp: through the vectors the compiler would reload every array
  // and the stamp after each store.
  std::int32_t* const slot_stamp = s.slot_stamp.data();
  float* const pplace = s.place.data();
  float* const pmotion = s.motion.data();
  std::int32_t* const pkind = s.kind.data();
  std::int32_t* const ptouches = s.touches.data();
  std::int32_t* const pcolumn = s.column.data();
  std::int32_t* const prow = s.row.data();
  // The box of the particles' squares takes in the switched-off ones too: they are where the
  // hash entered them, so every square it filled is inside the box.
  int column_low = _water._squares_width, column_high = -1, row_low = _water._squares_height,
      row_high = -1;
  for (const int i : _water._slots_in_play) {
    const std::size_t k = static_cast<std::size_t>(i);
    const Ball& b = _water._balls[k];
    slot_stamp[k] = stamp;
    pplace[4 * k] = b._position.x;
    pplace[4 * k + 1] = b._position.y;
    const int c = Square_i(b._position.x), r = Square_j(b._position.y);
    pcolumn[k] = c;
    prow[k] = r;
    column_low = std::min(column_low, c);
    column_high = std::max(column_high, c);
    row_low = std::min(row_low, r);
    row_high = std::max(row_high, r);
    if (!b._enabled) {
      pplace[4 * k + 2] = -1.0f;
      continue;
    }
    pplace[4 * k + 2] = b._radius;
    const std::int32_t code = ContactCode(b._grid, b._position_z >= h);
    std::memcpy(&pplace[4 * k + 3], &code, sizeof code);
    pmotion[4 * k] = b._velocity.x;
    pmotion[4 * k + 1] = b._velocity.y;
    pmotion[4 * k + 2] = b._force.x;
    pmotion[4 * k + 3] = b._force.y;
    pkind[k] = b._ball_type;
    ptouches[k] = 0;
  }
  return {column_low, column_high, row_low, row_high};
}

void WaterSim::CopySquaresForContacts(const ContactBox& box) {
  ContactScratch& s = _water._contact_scratch;
  const int height = _water._squares_height;
  const int last_column = _water._squares_width - 1;
  const int last_row = _water._squares_height - 1;
  const int capacity = static_cast<int>(s.entry_slot.size()) - 8;
  const std::int32_t stamp = s.stamp;
  const std::int32_t* const slot_stamp = s.slot_stamp.data();
  std::int32_t* const square_count = s.square_count.data();
  std::int32_t* const square_start = s.square_start.data();
  const float* const pplace = s.place.data();
  const int column_low = box.column_low, column_high = box.column_high;
  const int row_low = box.row_low, row_high = box.row_high;

  // Only the squares the hash filled this step hold entries; every other square counts as
  // empty. Entries of a square sit right after those of the square below it.
  const std::int32_t* const filled_squares = _water._filled_squares.data();
  const int filled = static_cast<int>(_water._filled_squares.size());
  int total = 0;
  for (int u = 0; u < filled; ++u) {
    const std::size_t q = static_cast<std::size_t>(filled_squares[static_cast<std::size_t>(u)]);
    const int n = std::clamp(_water._squares[q]._number_of_balls, 0, Square::MAX_BALLS);
    const int kept = std::min(n, capacity - total);  // a hash never lists a slot twice
    square_count[q] = kept;
    total += kept;
  }
  // Starts are needed only inside the box of the particles' squares grown by a square each way (and
  // one row more on top: a run ends at the start of the square above it); every square outside the
  // box is empty and never read.
  // Four rows at a time: each group's running sums by two shifted adds, plus the total so far.
  // Rows past the column's last are counted as empty, so their starts are the column's end:
  // the first of them is the end of the column's last run, and the others are either never
  // read or the next column's, which are written again when it comes.
  const int c_first = std::max(column_low - 1, 0), c_last = std::min(column_high + 1, last_column);
  const int r_first = std::max(row_low - 1, 0), r_last = std::min(row_high + 1, last_row);
  {
    const Mask4 none = {0, 0, 0, 0};
    const Mask4 lanes = {0, 1, 2, 3};
    Mask4 before = none;  // the entries of all squares so far, in every lane
    for (int c = c_first; c <= c_last; ++c) {
      for (int r = r_first; r <= r_last + 1; r += 4) {
        const std::size_t q = static_cast<std::size_t>(c * height + r);
        const Mask4 n = LoadMask4(&square_count[q]) & (lanes < (r_last + 1 - r));
        Mask4 sum = n + __builtin_shufflevector(n, none, 4, 0, 1, 2);
        sum += __builtin_shufflevector(sum, none, 4, 4, 0, 1);
        sum += before;
        const Mask4 start = sum - n;
        std::memcpy(&square_start[q], &start, sizeof start);
        before = __builtin_shufflevector(sum, sum, 3, 3, 3, 3);
      }
    }
  }
  std::int32_t* const entry_slot = s.entry_slot.data();
  float* const entry_x = s.entry_x.data();
  float* const entry_y = s.entry_y.data();
  float* const entry_radius = s.entry_radius.data();
  std::int32_t* const entry_code = s.entry_code.data();
  for (int u = 0; u < filled; ++u) {
    const std::size_t q = static_cast<std::size_t>(filled_squares[static_cast<std::size_t>(u)]);
    const Square& square = _water._squares[q];
    std::size_t e = static_cast<std::size_t>(square_start[q]);
    for (int m = 0; m < square_count[q]; ++m, ++e) {
      const int j = square._balls[static_cast<std::size_t>(m)];
      entry_slot[e] = j;
      // Only slots copied above are in play; any other entry is a free slot.
      if (j >= 0 && j < MAX_BALLS && slot_stamp[static_cast<std::size_t>(j)] == stamp) {
        const std::size_t jk = static_cast<std::size_t>(j);
        entry_x[e] = pplace[4 * jk];
        entry_y[e] = pplace[4 * jk + 1];
        entry_radius[e] = pplace[4 * jk + 2];
        std::memcpy(&entry_code[e], &pplace[4 * jk + 3], sizeof(std::int32_t));
      } else {
        entry_radius[e] = -1.0f;  // a free slot: never touches
      }
    }
    square_count[q] = 0;  // every square counts as empty again for the next step
  }
}

void WaterSim::BallToBallCollision(float delta_time) {
  CopySquaresForContacts(CopyParticlesForContacts());

  ContactScratch& s = _water._contact_scratch;
  const float push = PushRamp(_frame, delta_time);
  const float stiffness = BALL_TO_BALL_COLLISION_FORCE;
  engine::ParallelFor* const threads = StepThreads();
  const int height = _water._squares_height;
  const int last_column = _water._squares_width - 1;
  const int last_row = _water._squares_height - 1;
  const std::int32_t* const slots_in_play = _water._slots_in_play.data();
  auto test = [&](int begin, int end, std::int32_t* pair_a_, std::int32_t* pair_b_,
                  std::int32_t* run_slot_, std::int32_t* run_end_) {
#if defined(AQUATURN_WIDE_TESTS)
    if (s.wide_tests) {
      return wide_tests::TestCandidates(s, slots_in_play, height, last_column, last_row, begin, end,
                                        pair_a_, pair_b_, run_slot_, run_end_);
    }
#endif
    return TestCandidates(s, slots_in_play, height, last_column, last_row, begin, end, pair_a_,
                          pair_b_, run_slot_, run_end_);
  };
  auto resolve = [&](std::int32_t* pair_a_, std::int32_t* pair_b_, std::int32_t* run_slot_,
                     std::int32_t* run_end_, int pairs, int runs) {
    ResolveContacts({pair_a_, pair_b_, run_slot_, run_end_, pairs, runs}, delta_time, push,
                    stiffness);
  };

  // Region r of the lists.
  auto pairs_of = [&](std::vector<std::int32_t>& v, int r) {
    return v.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(s.pair_stride);
  };
  auto runs_of = [&](std::vector<std::int32_t>& v, int r) {
    return v.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(s.run_stride);
  };

  const int count = static_cast<int>(_water._slots_in_play.size());
  const int most_blocks =
      threads ? std::min(s.regions, ContactScratch::RegionsFor(threads->threads())) : 1;
  std::array<Listed, ContactScratch::kMostRegions> listed;
  // Whether each block has been tested (set by the thread that tested it).
  std::array<std::atomic<bool>, ContactScratch::kMostRegions> block_ready;
  int start = 0;
  while (start < count) {
    const int remaining = count - start;
    const int blocks = std::clamp(remaining / kBlockParticles, 1, most_blocks);
    if (blocks == 1) {
      // One batch on this thread, from where the last one stopped.
      const Listed l = test(start, count, pairs_of(s.pair_a, 0), pairs_of(s.pair_b, 0),
                            runs_of(s.run_slot, 0), runs_of(s.run_end, 0));
      resolve(pairs_of(s.pair_a, 0), pairs_of(s.pair_b, 0), runs_of(s.run_slot, 0),
              runs_of(s.run_end, 0), l.pairs, l.runs);
      start = l.stop;
      continue;
    }
    // Blocks of the remaining particles tested at once and resolved in their order, on this
    // thread alone: between its own blocks it resolves those that are ready, so the resolve
    // runs while the other threads still test. A block that fills its batch stops early, and
    // the blocks after it are tested again from there.
    const int round_start = start;
    auto block_begin = [&](int b) {
      return round_start + static_cast<int>(static_cast<long long>(remaining) * b / blocks);
    };
    int resolved = 0;  // blocks resolved, in order
    bool cut = false;  // a resolved block stopped early: the round ends there
    auto resolve_ready = [&] {
      while (!cut && resolved < blocks &&
             block_ready[static_cast<std::size_t>(resolved)].load(std::memory_order_acquire)) {
        const int b = resolved++;
        const Listed& l = listed[static_cast<std::size_t>(b)];
        resolve(pairs_of(s.pair_a, b), pairs_of(s.pair_b, b), runs_of(s.run_slot, b),
                runs_of(s.run_end, b), l.pairs, l.runs);
        start = l.stop;
        cut = l.stop < block_begin(b + 1);
      }
    };
    for (int b = 0; b < blocks; ++b)
      block_ready[static_cast<std::size_t>(b)].store(false, std::memory_order_relaxed);
    t_step_thread = true;
    engine::ForRanges(threads, blocks, 1, [&](const int first, const int last) {
      for (int b = first; b < last; ++b) {
        listed[static_cast<std::size_t>(b)] =
            test(block_begin(b), block_begin(b + 1), pairs_of(s.pair_a, b), pairs_of(s.pair_b, b),
                 runs_of(s.run_slot, b), runs_of(s.run_end, b));
        block_ready[static_cast<std::size_t>(b)].store(true, std::memory_order_release);
      }
      if (t_step_thread) resolve_ready();
    });
    t_step_thread = false;
    resolve_ready();  // every block is ready now
  }
  CopyBackContacts();
}

void WaterSim::CopyBackContacts() {
  // Back into the particles (without a branch on whether each one touched: about half do).
  const float* const pmotion = _water._contact_scratch.motion.data();
  const std::int32_t* const ptouches = _water._contact_scratch.touches.data();
  for (const int i : _water._slots_in_play) {
    const std::size_t k = static_cast<std::size_t>(i);
    Ball& b = _water._balls[k];
    if (!b._enabled) continue;
    b._velocity = {pmotion[4 * k], pmotion[4 * k + 1]};
    b._force = {pmotion[4 * k + 2], pmotion[4 * k + 3]};
    const std::int32_t touches = ptouches[k];
    b._outside_force += touches;
    b._last_particle_collision_frame = touches > 0 ? _frame : b._last_particle_collision_frame;
  }
}

}  // namespace aquaturn
