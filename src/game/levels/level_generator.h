// Level generator: grows a pipe network for a recipe, scrambles it, keeps what the solver proves.
//
// A layout is grown as streams of water. Each source starts one stream, a walk over free cells
// that turns or goes straight at random and ends in a destination. Every further destination
// is fed by a branch: a stream that leaves a piece of an existing network through a new side,
// which makes that piece a three-way junction (or, branched again, a four-way cross). A stream
// may pass straight through a cell that already holds a straight at right angles (a crossing)
// or turn through a cell that holds a bend on the other two sides (a double bend). In a
// layout that mixes water, the last source's stream ends by joining the first source's
// network instead of at a destination. Decoys fill free cells, and every piece is turned away
// from its place by a random number of taps.
//
// The generator trusts none of this: it keeps a layout only when the solver proves that it is
// solvable, that its start is not solved, that it has one solution where the recipe asks for
// one (or at most `max_solutions` otherwise), that its fewest taps are in the recipe's range and
// that its wet network is no larger than the recipe allows. Otherwise it tries again, at most
// `max_attempts` times, and then fails with the reasons it met. The same recipe and seed always
// give the same layout: all chances come from one SplitMix64 stream.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/levels/level_layout.h"
#include "game/levels/solver.h"

namespace aquaturn {

// SplitMix64: small, fast and the same on every standard library (the standard distributions
// are not), so a seed names one layout everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  int Below(int n);                // uniform in [0, n); 0 when n <= 0
  int Between(int low, int high);  // uniform in [low, high]
  bool Chance(int percent);        // true with the given chance, 0 to 100

 private:
  std::uint64_t state_;
};

struct Recipe {
  std::string name;  // written into the layout
  int columns = 3;   // board size; the layout spans it exactly
  int rows = 3;
  std::vector<int> source_kinds{0};  // one entry per source: its water kind, 0 to 3
  int destinations = 1;
  int min_path = 1;  // pieces each stream passes between its start and its end
  int max_path = 6;
  int turn_percent = 50;  // chance that a stream turns rather than goes straight
  int crossings = 0;      // exact numbers of these pieces in the network
  int double_bends = 0;
  int four_ways = 0;
  int second_straights = 0;  // straights of the network drawn as the second kind
  bool mix = false;          // the last source's stream joins the first source's network
  int decoys = 0;            // pieces off the network
  std::vector<int> decoy_types{kBend, kStraight};
  std::vector<int> must_use;      // piece types the water must pass in the solution
  std::vector<int> placed_types;  // network pieces of these types start in their place...
  std::vector<int> turned_types;  // ...and of these types at least one tap away from it
  bool unique = true;             // exactly one solution
  int max_solutions = 1;          // when not unique: at most this many
  int min_taps = 1;               // fewest taps needed, inclusive range
  int max_taps = 99;
  int max_wet_pieces = 25;  // pieces the water reaches in the recorded solution
  int max_attempts = 20000;
  std::int64_t max_solver_steps = 400'000;  // per attempt; larger searches count as failures
  std::int64_t max_total_solver_steps = 20'000'000;  // over all attempts, so a hopeless
                                                     // recipe fails in seconds, not hours
};

// Branch points the recipe implies: destinations beyond one per stream are fed by branches,
// two branches from one cell make a four-way cross, and a mixing stream ends in a junction.
int RecipeJunctions(const Recipe& recipe);

// Empty when the recipe can be attempted; otherwise one line naming the field and the reason.
std::string CheckRecipe(const Recipe& recipe);

struct GenerateResult {
  std::optional<LevelLayout> layout;  // with its solution recorded
  SolveResult solve;                  // the solver's verdict on it
  std::string error;                  // when no layout: why
  int attempts = 0;
};

GenerateResult GenerateLayout(const Recipe& recipe, std::uint64_t seed);

}  // namespace aquaturn
