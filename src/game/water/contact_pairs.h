// The contact pass's working storage and the arithmetic of one touching pair.
//
// The pass tests every candidate pair first and resolves the touching ones afterwards, with
// the same result as a test-and-resolve loop: the tests read only positions, radii, pipes and
// depths, which no contact changes. The arithmetic (contact_arithmetic.h) is the one place both
// the pass and a single call of `HandleBallsCollision` take it from, so the two cannot drift
// apart.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace aquaturn {

#include "game/water/contact_arithmetic.h"

using PairGeometry = PairGeometryOf<float>;

// The box of the squares the particles are in this step (columns and rows of the hash).
struct ContactBox {
  int column_low, column_high, row_low, row_high;
};

// One region's list of touching pairs in the order the contacts happen: `pairs` pairs
// (first particle, second particle) in `runs` runs that share their first particle, each run
// ending where `run_end` says.
struct ContactList {
  const std::int32_t *pair_a, *pair_b, *run_slot, *run_end;
  int pairs, runs;
};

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

  // Whether the geometry runs eight pairs at a time (on processors that can; the same results,
  // so a test may switch it off to compare).
  bool wide_geometry = false;
  static bool WideGeometryAvailable();
  // Whether the candidate tests run eight entries at a time (on processors that can; the same
  // pairs in the same order, so a test may switch it off to compare).
  bool wide_tests = false;
  static bool WideTestsAvailable();

  int regions = 1;
  int pair_stride = 0;
  int run_stride = 0;
  static constexpr int kMostRegions = 16;
  // Regions worth having for a pool of `threads` threads.
  static int RegionsFor(int threads);

  void Allocate(int max_balls, int squares, int regions_wanted = 1);
};

}  // namespace aquaturn
