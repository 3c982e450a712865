// Exact solver for level layouts: which rotations let the water reach every destination.
//
// The solver works on the pipe graph the game's flow search walks: a node is one pipe of a
// piece (two-pipe pieces, the crossing and the double bend, have two), and two pipes of
// neighbouring cells are joined when both are open on the side they share. The board edge and
// empty cells close every opening. Water starts at every source and reaches everything joined
// to it; a layout is solved when every destination is reached.
//
// A solution is counted by what the player sees the water do: the set of open sides of every
// pipe the water reaches (its wet network). Pieces the water does not reach do not tell two
// solutions apart, and rotations that open the same sides (a straight turned by half a turn, a
// crossing or a four-way cross in any rotation) are the same solution.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/levels/level_layout.h"

namespace aquaturn {

// Board registers the layouts must fit (the board drops any piece beyond them).
inline constexpr int kMaxWaterSources = 5;
inline constexpr int kMaxDestinations = 9;
inline constexpr int kMaxPieces = kLayoutMaxColumns * kLayoutMaxRows;

// Open sides (bit s for side s: 0 left, 1 up, 2 right, 3 down) of one pipe of a piece of type
// `type` turned `direction` clockwise quarter turns; `slot` 1 is the second pipe of a crossing
// or a double bend and is 0 for every other type.
int OpenSides(int type, int direction, int slot);

// Which pipe of a piece owns world side `side` (1 only for the second pipe of a crossing or a
// double bend), as the game's flow search decides it.
int SlotOfSide(int type, int direction, int side);

// Number of distinct rotations of a type as the water sees them: 1 for the crossing and the
// four-way cross, 2 for the straights and the double bend, 4 for the rest.
int RotationPeriod(int type);

// Empty when the layout is one the board can hold: known piece types, pieces at cell centres,
// one piece per cell, a grid of at most 6 x 7, at most 5 sources, 9 destinations and 42
// pieces, and at least one destination. Otherwise one line naming the piece or the register.
std::string CheckLayout(const LevelLayout& layout);

// Cell (column, row) of every piece, in layout order.
std::vector<std::array<int, 2>> PieceCells(const LevelLayout& layout);

// Start direction of every piece (clockwise quarter turns), in layout order.
std::vector<int> StartDirections(const LevelLayout& layout);

// Directions after tapping a recorded solution into the start rotations. Fails, naming the
// tap, when a tap names a cell without a piece or a negative count.
struct TapsResult {
  std::optional<std::vector<int>> directions;
  std::string error;
};
TapsResult DirectionsAfterTaps(const LevelLayout& layout, const std::vector<LayoutTap>& taps);

// Where the water goes with the pieces at the given directions (one per piece, layout order).
struct FlowResult {
  std::string error;     // set when the layout or the directions are unusable
  std::vector<int> wet;  // per piece: bit 0 first pipe reached, bit 1 second pipe
  int wet_pieces = 0;    // pieces with at least one pipe reached
  bool all_destinations_wet = false;
  bool kinds_mix = false;  // one network holds sources of two different coloured kinds
};
FlowResult FlowLayout(const LevelLayout& layout, const std::vector<int>& directions);

enum class SolveStatus {
  kSolved,      // at least one solution; the fields below describe it
  kUnsolvable,  // no rotations reach every destination
  kTooLarge,    // the search hit its step bound before it could decide
  kBadLayout,   // the layout breaks a board limit; `error` says which
};

struct SolveOptions {
  // Bound on search steps (one step decides one piece); beyond it the result is kTooLarge.
  std::int64_t max_steps = 5'000'000;
  // 0 counts every solution. n > 0 stops as soon as more than n are found: `solutions` is then
  // n + 1, `solutions_capped` is set and the taps are the fewest among those found.
  int stop_after_solutions = 0;
  // Called with the steps spent every kProgressSteps steps (an editor shows it); it must not
  // touch the layout.
  std::function<void(std::int64_t steps)> progress;
  // Looked at as often as `progress` is called: once set, the search ends early and the result
  // is kTooLarge with `stopped` set (an editor stops a search its player has edited past).
  const std::atomic<bool>* stop = nullptr;
};
inline constexpr std::int64_t kProgressSteps = 1 << 16;

struct SolveResult {
  SolveStatus status = SolveStatus::kBadLayout;
  std::string error;              // kBadLayout and kTooLarge: what went wrong
  bool start_solved = false;      // the start rotations already reach every destination
  int solutions = 0;              // distinct wet networks that reach every destination
  bool solutions_capped = false;  // counting stopped early (SolveOptions::stop_after_solutions)
  int taps_needed = 0;            // fewest taps from the start rotations
  std::vector<int> taps;          // per piece (layout order): its taps in one fewest-tap solution
  std::vector<int> directions;    // per piece: its direction in that solution
  std::vector<int> wet;           // per piece: which pipes the water reaches in that solution
  int wet_pieces = 0;             // pieces the water reaches in that solution
  std::int64_t steps = 0;         // search steps spent
  bool stopped = false;           // SolveOptions::stop ended the search

  bool solvable() const { return status == SolveStatus::kSolved; }
};

SolveResult SolveLayout(const LevelLayout& layout, const SolveOptions& options = {});

// The solution record a layout file keeps: the taps of every piece that needs any, in layout
// order, their sum and the number of solutions. Empty record unless `result` is solvable.
LayoutSolution ToLayoutSolution(const LevelLayout& layout, const SolveResult& result);

}  // namespace aquaturn
