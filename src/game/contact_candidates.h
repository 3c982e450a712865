// The contact pass's candidate tests, for any lane width: the particles at places [begin, end)
// of the slots in play tested against the entries of the 3 x 3 squares around each, a group of
// `kLanes` entries at a time, the touching pairs appended in lane order. Every width tests the
// same candidates with the same operations and lists the same pairs in the same order.
//
// This file has no include guard on purpose: the contact pass includes it in its own namespace
// with four lanes, and a second time in a namespace compiled for processors with the wider
// vector unit, with eight. The including namespace declares `kLanes`, the lane types `Lanes`
// (floats) and `LaneMask`, `LaneIndices`, `SplatLanes`, `SplatMask`, `LoadLanes`, `LoadLaneMask`,
// `MaskBits` (one bit per set lane) and `AppendTaken`, and the types `Listed` and
// `ContactScratch` and the constant `kPairBatch` are in scope.

// The candidate tests of the particles at places [begin, end) of the slots in play, into one
// region's lists of pairs and runs; they stop after the particle that fills a batch.
Listed TestCandidates(const ContactScratch& s, const std::int32_t* const slots_in_play,
                      const int height, const int last_column, const int last_row, const int begin,
                      const int end, std::int32_t* const pair_a_, std::int32_t* const pair_b_,
                      std::int32_t* const run_slot_, std::int32_t* const run_end_) {
  const float* const entry_x_ = s.entry_x.data();
  const float* const entry_y_ = s.entry_y.data();
  const float* const entry_radius_ = s.entry_radius.data();
  const float* const place_ = s.place.data();
  const std::int32_t* const entry_slot_ = s.entry_slot.data();
  const std::int32_t* const entry_code_ = s.entry_code.data();
  const std::int32_t* const column_ = s.column.data();
  const std::int32_t* const row_ = s.row.data();
  const std::int32_t* const square_start_ = s.square_start.data();
  const std::int32_t* const slots_ = slots_in_play;
  const int height_ = height, last_column_ = last_column, last_row_ = last_row;
  const LaneMask lanes = LaneIndices();
  int pairs = 0;
  int runs = 0;
  int place = begin;
  while (place < end) {
    const int i = slots_[static_cast<std::size_t>(place++)];
    const std::size_t k = static_cast<std::size_t>(i);
    const float ra = place_[4 * k + 2];
    if (ra < 0) continue;
    const int run_begin = pairs;
    const float xi = place_[4 * k], yi = place_[4 * k + 1];
    const float reach = 4.0f * ra;  // touching: squared distance below 4 ra rb
    const Lanes xi4 = SplatLanes(xi), yi4 = SplatLanes(yi), reach4 = SplatLanes(reach);
    std::int32_t code;
    std::memcpy(&code, &place_[4 * k + 3], sizeof code);
    const LaneMask code4 = SplatMask(code);
    const LaneMask i4 = SplatMask(i);
    const int c0 = std::max(column_[k] - 1, 0), c1 = std::min(column_[k] + 1, last_column_);
    const int r0 = std::max(row_[k] - 1, 0), r1 = std::min(row_[k] + 1, last_row_);
    // A square is one diameter wide, so every touching partner is in the 3 x 3 around it;
    // the three squares of one column are one run of entries.
    for (int c = c0; c <= c1; ++c) {
      const int first = square_start_[static_cast<std::size_t>(c * height_ + r0)];
      const int last = square_start_[static_cast<std::size_t>(c * height_ + r1 + 1)];
      // A group of entries at a time; lanes past the run are masked off (the entry arrays
      // have room for a group that starts at the last entry).
      for (int e = first; e < last; e += kLanes) {
        const std::size_t ek = static_cast<std::size_t>(e);
        const Lanes dx = LoadLanes(&entry_x_[ek]) - xi4;
        const Lanes dy = LoadLanes(&entry_y_[ek]) - yi4;
        const LaneMask touching = dx * dx + dy * dy < reach4 * LoadLanes(&entry_radius_[ek]);
        // The two channels of a two-pipe piece pass each other without touching, and water
        // in a bowl lies above the water in its inlet.
        const LaneMask differ = LoadLaneMask(&entry_code_[ek]) ^ code4;
        // (Layers differ, or the cell is the same and only the slot differs.)
        const LaneMask apart = ((differ & 1) != 0) | (differ == 2);
        // Each pair once, from its lower slot.
        const LaneMask slots = LoadLaneMask(&entry_slot_[ek]);
        const LaneMask in_run = lanes < (last - e);
        // Appended without branches: which lanes touch changes from step to step, and a
        // mispredicted branch costs more than a group of stores.
        const int take = MaskBits(touching & ~apart & (slots > i) & in_run);
        const std::size_t at = static_cast<std::size_t>(pairs);
        AppendTaken(&pair_b_[at], slots, take);
        std::memcpy(&pair_a_[at], &i4, sizeof i4);
        pairs += __builtin_popcount(static_cast<unsigned>(take));
      }
    }
    // Every particle's run is written; only one that has pairs is kept.
    run_slot_[static_cast<std::size_t>(runs)] = i;
    run_end_[static_cast<std::size_t>(runs)] = pairs;
    runs += pairs > run_begin ? 1 : 0;
    if (pairs >= kPairBatch) break;
  }
  return {pairs, runs, place};
}

