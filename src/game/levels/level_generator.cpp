// Level generator: streams, branches, crossings, decoys, scrambling, and the solver's verdict.
#include "game/levels/level_generator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace aquaturn {

// Adding an odd constant steps the state through all 2^64 values before it repeats, and unsigned
// arithmetic wraps by definition. A single extra or missing call shifts every later draw, so
// adding one anywhere changes the layouts that existing seeds give.
std::uint64_t Rng::Next() {
  state_ += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A range of zero or less returns without drawing, so the stream does not advance, while n = 1
// does use up a draw although its result is fixed. With top bits 0x80000000, half of the range, n
// = 10 gives 5.
int Rng::Below(int n) {
  if (n <= 0) return 0;
  // The top 32 bits scaled to [0, n): no division, and the bias is far below anything a
  // layout could show.
  return static_cast<int>(((Next() >> 32) * static_cast<std::uint64_t>(n)) >> 32);
}

// An empty range gives low and draws nothing. The + 1 makes high reachable: 2 to 5 asks for
// Below(4), which is 0 to 3.
int Rng::Between(int low, int high) { return high < low ? low : low + Below(high - low + 1); }

bool Rng::Chance(int percent) { return Below(100) < percent; }

// Two unmixed sources, five destinations and one four-way: two streams leave three branches, the
// four-way takes two of them, and one junction remains. The result is negative when the four-ways
// want more branches than there are, which CheckRecipe uses as a test.
int RecipeJunctions(const Recipe& recipe) {
  int streams = static_cast<int>(recipe.source_kinds.size()) - (recipe.mix ? 1 : 0);
  int branches = recipe.destinations - streams;
  return branches - 2 * recipe.four_ways + (recipe.mix ? 1 : 0);
}

// The checks run in order and the first failure is returned. Later ones lean on earlier ones: the
// mix test reads front() and back(), which needs the test that there is at least one source.
std::string CheckRecipe(const Recipe& r) {
  const std::string label = "recipe \"" + r.name + "\": ";
  auto bad = [&label](const std::string& field, const std::string& reason) {
    return label + field + ": " + reason;
  };
  if (r.columns < 1 || r.columns > kLayoutMaxColumns) {
    return bad("columns",
               std::to_string(r.columns) + " is not 1 to " + std::to_string(kLayoutMaxColumns));
  }
  if (r.rows < 1 || r.rows > kLayoutMaxRows) {
    return bad("rows", std::to_string(r.rows) + " is not 1 to " + std::to_string(kLayoutMaxRows));
  }
  int sources = static_cast<int>(r.source_kinds.size());
  if (sources < 1 || sources > kMaxWaterSources) {
    return bad("source_kinds", std::to_string(sources) + " sources, the board holds 1 to " +
                                   std::to_string(kMaxWaterSources));
  }
  for (std::size_t i = 0; i < r.source_kinds.size(); ++i) {
    if (r.source_kinds[i] < 0 || r.source_kinds[i] > 3) {
      return bad("source_kinds[" + std::to_string(i) + "]", "water kind must be 0 to 3");
    }
  }
  if (r.destinations < 1 || r.destinations > kMaxDestinations) {
    return bad("destinations",
               std::to_string(r.destinations) + " is not 1 to " + std::to_string(kMaxDestinations));
  }
  // The last stream joins network 0, the first source's, so those are the two kinds that must
  // differ. Sources between them may have any kind.
  if (r.mix) {
    int first = r.source_kinds.front(), last = r.source_kinds.back();
    if (sources < 2 || first == 0 || last == 0 || first == last) {
      return bad("mix",
                 "needs at least two sources, the first and the last of two different "
                 "coloured kinds");
    }
  }
  int streams = sources - (r.mix ? 1 : 0);
  if (r.destinations < streams) {
    return bad("destinations", "each of the " + std::to_string(streams) +
                                   " streams ends in a destination of its own");
  }
  if (r.crossings < 0 || r.double_bends < 0 || r.four_ways < 0 || r.second_straights < 0 ||
      r.decoys < 0) {
    return bad("crossings, double_bends, four_ways, second_straights, decoys",
               "must not be negative");
  }
  // One source, two destinations and one four-way leave one branch where two are needed, giving
  // -1. With mix, the junction made by the join counts as well, so a single branch on top of it is
  // enough for a four-way.
  if (RecipeJunctions(r) < 0) {
    return bad("four_ways", "each four-way cross takes two of the " +
                                std::to_string(r.destinations - streams) + " branches");
  }
  if (r.min_path < 0 || r.max_path < r.min_path) {
    return bad("min_path, max_path", "need 0 <= min_path <= max_path");
  }
  if (r.turn_percent < 0 || r.turn_percent > 100) return bad("turn_percent", "is not 0 to 100");
  for (std::size_t i = 0; i < r.decoy_types.size(); ++i) {
    if (r.decoy_types[i] < kBend || r.decoy_types[i] >= kPipeTypeCount) {
      return bad("decoy_types[" + std::to_string(i) + "]", "a decoy is a pipe piece, type " +
                                                               std::to_string(kBend) + " to " +
                                                               std::to_string(kPipeTypeCount - 1));
    }
  }
  if (r.decoys > 0 && r.decoy_types.empty()) return bad("decoy_types", "empty, but decoys wanted");
  for (std::size_t i = 0; i < r.must_use.size(); ++i) {
    if (r.must_use[i] < 0 || r.must_use[i] >= kPipeTypeCount) {
      return bad("must_use[" + std::to_string(i) + "]", "unknown piece type");
    }
  }
  for (std::size_t i = 0; i < r.placed_types.size(); ++i) {
    if (r.placed_types[i] < 0 || r.placed_types[i] >= kPipeTypeCount) {
      return bad("placed_types[" + std::to_string(i) + "]", "unknown piece type");
    }
  }
  for (std::size_t i = 0; i < r.turned_types.size(); ++i) {
    int t = r.turned_types[i];
    // The range test comes first, so RotationPeriod is asked only about known types. A type of
    // period 1 looks the same in every rotation and has no room for the tap that turned_types
    // demands.
    if (t < 0 || t >= kPipeTypeCount || RotationPeriod(t) == 1 ||
        std::find(r.placed_types.begin(), r.placed_types.end(), t) != r.placed_types.end()) {
      return bad("turned_types[" + std::to_string(i) + "]",
                 "a type that turning changes, and not also in placed_types");
    }
  }
  // A double bend on the board edge would let water through between its two bends there (the
  // flow search finds the cell itself beyond the edge), so double bends need inner cells.
  bool wants_double_bends =
      r.double_bends > 0 || (r.decoys > 0 && std::find(r.decoy_types.begin(), r.decoy_types.end(),
                                                       kDoubleBend) != r.decoy_types.end());
  if (wants_double_bends && (r.columns < 3 || r.rows < 3)) {
    return bad("double_bends", "need a board of at least 3 x 3 to keep them off the edge");
  }
  // This is a lower bound: pipes are left out because min_path may be 0, which lets a source sit
  // right beside its destination. Build tests the real piece count once the network is grown.
  int fewest_pieces = sources + r.destinations + r.decoys;
  if (fewest_pieces > r.columns * r.rows || fewest_pieces > kMaxPieces) {
    return bad("decoys", std::to_string(fewest_pieces) + " pieces at least, on " +
                             std::to_string(r.columns * r.rows) + " cells");
  }
  if (r.min_taps < 1 || r.max_taps < r.min_taps) {
    return bad("min_taps, max_taps",
               "need 1 <= min_taps <= max_taps (the start must not be solved)");
  }
  if (r.max_solutions < 1) return bad("max_solutions", "must be at least 1");
  if (r.max_wet_pieces < 1) return bad("max_wet_pieces", "must be at least 1");
  if (r.max_attempts < 1 || r.max_attempts > 10'000'000) {
    return bad("max_attempts", "is not 1 to 10000000");
  }
  // GenerateLayout compares the total before each attempt, so the last search may carry the sum
  // past the limit by its own steps.
  if (r.max_solver_steps < 1 || r.max_total_solver_steps < r.max_solver_steps) {
    return bad("max_solver_steps", "need 1 <= max_solver_steps <= max_total_solver_steps");
  }
  return "";
}

namespace {

// Sides are numbered 0 to 3: column - 1, row + 1, column + 1, row - 1. The opposite of side k is
// (k + 2) & 3, and bit k of a cell's mask means that side k is open. The mask arithmetic below
// depends on this order.
constexpr int kDx[4] = {-1, 0, 1, 0};
constexpr int kDy[4] = {0, 1, 0, -1};

enum class Role { kFree, kPipe, kSource, kDestination };

struct Cell {
  Role role = Role::kFree;
  int pipes = 0;  // 1, or 2 in a crossing or a double bend
  // The second mask is set only when pipes is 2, and it then holds the two sides that the first
  // leaves shut.
  std::array<int, 2> mask{};
  // Index of the source whose stream laid the first pipe. A stream that later crosses the cell or
  // bends through it does not change it.
  int network = -1;
  // A decoy leaves the role at kFree, so only this field marks it.
  int decoy_type = -1;
  bool keep = false;  // starts in its place (see Grower::Build)
};

bool IsStraightMask(int m) { return m == 0b0101 || m == 0b1010; }

// Two neighbouring sides give the one from which the other is a clockwise step in numbering:
// 0b0011 gives 0, and 0b1001, sides 3 and 0, gives 3. Straights, single sides and wider masks give
// -1, which Walk uses as its test for a bend.
int LowSideOfBend(int m) {
  for (int a = 0; a < 4; ++a) {
    if (m == ((1 << a) | (1 << ((a + 1) & 3)))) return a;
  }
  return -1;
}

bool Has(const std::vector<int>& types, int type) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// One attempt: a grid that the streams are grown on.
class Grower {
 public:
  // Recipe and generator are held by reference and must outlive this object. Grow, PlaceDecoys and
  // Build are called once each, in that order; after a failure the grid is left half grown and has
  // to be thrown away.
  Grower(const Recipe& recipe, Rng& rng)
      : r_(recipe),
        rng_(rng),
        cells_(recipe.columns * recipe.rows),
        crossings_left_(recipe.crossings),
        double_bends_left_(recipe.double_bends) {}

  // Grows the network; false with a short reason when this attempt is blocked.
  bool Grow(const char** reason) {
    int sources = static_cast<int>(r_.source_kinds.size());
    for (int s = 0; s < sources; ++s) {
      // The joining stream comes last, when network 0 is already on the grid to be joined.
      bool joins = r_.mix && s == sources - 1;
      if (!StartStream(s, joins ? 0 : -1)) {
        *reason = "blocked stream";
        return false;
      }
    }
    int streams = sources - (r_.mix ? 1 : 0);
    int branches = r_.destinations - streams;
    int upgrades = r_.four_ways;
    for (int b = 0; b < branches; ++b) {
      // A four-way cross is a junction branched again, so it needs a junction first.
      int creations_left = branches - b - upgrades;
      // With three branches and one four-way, the first branch must make a junction, as none
      // exists. The second may upgrade it at even odds, and if it does not, the third has to,
      // because creations_left is then 0. The coin is tossed only when both choices are open.
      bool upgrade = upgrades > 0 && HasOrigin(3) && (creations_left == 0 || rng_.Chance(50));
      if (!upgrade && creations_left == 0) {
        *reason = "blocked branch";
        return false;
      }
      if (!Branch(upgrade ? 3 : 2)) {
        *reason = "blocked branch";
        return false;
      }
      if (upgrade) --upgrades;
    }
    // Walk takes a crossing or a double bend only while its counter is above zero, so the counters
    // cannot go negative and zero means exactly the number asked for.
    if (crossings_left_ != 0 || double_bends_left_ != 0) {
      *reason = "crossings or double bends missing";
      return false;
    }
    return true;
  }

  // This has to follow Grow: a decoy's cell still counts as free, so a stream grown later could
  // run over it.
  bool PlaceDecoys() {
    std::vector<int> free;
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
      if (cells_[i].role == Role::kFree) free.push_back(i);
    }
    Shuffle(free);
    std::vector<int> off_edge_types;
    for (int t : r_.decoy_types) {
      if (t != kDoubleBend) off_edge_types.push_back(t);
    }
    int placed = 0;
    for (int i : free) {
      if (placed == r_.decoys) break;
      // Repeating a type in the recipe's list makes it likelier. The list is not empty here,
      // because CheckRecipe refuses decoys without types and a count of zero has left the loop
      // already.
      int type = r_.decoy_types[rng_.Below(static_cast<int>(r_.decoy_types.size()))];
      if (type == kDoubleBend && IsBorder(i % r_.columns, i / r_.columns)) {
        // With double bends as the only decoy type, a border cell is passed over. Enough inner
        // cells must then be free, or the attempt fails.
        if (off_edge_types.empty()) continue;
        type = off_edge_types[rng_.Below(static_cast<int>(off_edge_types.size()))];
      }
      cells_[i].decoy_type = type;
      ++placed;
    }
    return placed == r_.decoys;
  }

  // The layout with every piece at a scrambled start rotation; false when the pieces do not
  // span the board, or the network cannot need as many taps as the recipe asks.
  bool Build(LevelLayout* layout, const char** reason) {
    // The target is the rotation in which the piece fits the grown network; for a decoy it stays 0
    // and is not used.
    struct Piece {
      int column, row, type, target, kind;
      bool network;
      bool keep;
    };
    std::vector<Piece> pieces;
    int min_column = r_.columns, max_column = -1, min_row = r_.rows, max_row = -1;
    // The highest row goes first. This sets the order of layout.pieces, which the solver's wet and
    // taps lists are indexed by.
    for (int row = r_.rows - 1; row >= 0; --row) {
      for (int column = 0; column < r_.columns; ++column) {
        const Cell& c = At(column, row);
        // Where water mixes, a source or a mixing stream that needs a tap could simply be
        // left out (the other source fills everything), and the fewest taps would never mix:
        // so the sources, the mixing stream and the piece it joins start in their places.
        int mixing_network = static_cast<int>(r_.source_kinds.size()) - 1;
        // Branches that leave the mixing stream carry its network number, so their pieces stay in
        // place too.
        bool keep = c.keep || (r_.mix && (c.role == Role::kSource || c.network == mixing_network));
        Piece p{column, row, -1, 0, 0, true, keep};
        if (c.decoy_type >= 0) {
          p.type = c.decoy_type;
          p.network = false;
        } else if (c.role == Role::kSource) {
          p.type = kWaterSource;
          // A source has a single open side, since Branch widens pipes only, so the lowest set bit
          // is its direction: 0b0100 gives 2.
          p.target = std::countr_zero(static_cast<unsigned>(c.mask[0]));
          p.kind = r_.source_kinds[c.network];
        } else if (c.role == Role::kDestination) {
          p.type = kDestination;
          p.target = std::countr_zero(static_cast<unsigned>(c.mask[0]));
        } else if (c.role == Role::kPipe) {
          PipePiece(c, &p.type, &p.target);
        }
        if (p.type < 0) continue;
        pieces.push_back(p);
        // Decoys stop here and do not count towards the span measured below.
        if (!p.network) continue;
        min_column = std::min(min_column, column);
        max_column = std::max(max_column, column);
        min_row = std::min(min_row, row);
        max_row = std::max(max_row, row);
      }
    }
    // The board takes its size from the outermost pieces, and it is centred: one piece in
    // either outer column and one in either outer row would keep the recipe's size. The water
    // network itself must reach all four edges, so that the board is the puzzle's size and
    // decoys are never mere spacers.
    if (min_column != 0 || max_column != r_.columns - 1 || min_row != 0 || max_row != r_.rows - 1) {
      *reason = "network does not span the board";
      return false;
    }
    if (static_cast<int>(pieces.size()) > kMaxPieces) {
      *reason = "too many pieces";
      return false;
    }

    // Second straights: some straights of the network are drawn as the other kind.
    std::vector<int> straights;
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
      if (pieces[i].network && pieces[i].type == kStraight) straights.push_back(i);
    }
    if (static_cast<int>(straights.size()) < r_.second_straights) {
      *reason = "too few straights";
      return false;
    }
    Shuffle(straights);
    // The type changes before taps are dealt, because placed_types, turned_types and the rotation
    // period must be judged on the type that ends up in the layout.
    for (int i = 0; i < r_.second_straights; ++i) pieces[straights[i]].type = kStraightSecond;

    // Scramble: spread a number of taps in the recipe's range over the network's pieces. A
    // piece of rotation period p can be at most p - 1 taps from its place.
    // Pieces of the turned types get their first tap before the rest is spread.
    std::vector<int> room;
    std::vector<int> taps(pieces.size(), 0);
    int capacity = 0, given = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Piece& p = pieces[i];
      bool turns = p.network && !p.keep && !Has(r_.placed_types, p.type);
      // The period less one: a type of period 2 takes one tap at most, one of period 4 takes
      // three. Decoys, kept pieces and placed types take none.
      int most = turns ? RotationPeriod(p.type) - 1 : 0;
      room.push_back(most);
      capacity += most;
      if (most > 0 && Has(r_.turned_types, p.type)) {
        taps[i] = 1;
        ++given;
      }
    }
    // The recipe's range is narrowed to what these pieces allow: 3 to 10 taps, with 4 given
    // already and room for 8, becomes 4 to 8. It comes out empty when the room is below min_taps
    // or the first taps exceed max_taps.
    int low = std::max(r_.min_taps, given), high = std::min(r_.max_taps, capacity);
    if (high < low) {
      *reason = "network does not fit the taps";
      return false;
    }
    int total = rng_.Between(low, high);
    // The total is no more than the capacity, so while taps remain to be dealt some piece has room
    // and the list is not empty.
    for (int n = given; n < total; ++n) {
      std::vector<int> open;
      for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
        if (taps[i] < room[i]) open.push_back(i);
      }
      ++taps[open[rng_.Below(static_cast<int>(open.size()))]];
    }

    layout->name = r_.name;
    layout->cell_size = 2.5f;
    layout->pieces.clear();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Piece& p = pieces[i];
      // A tap adds one to the direction, so the start lies taps[i] steps before the target. Target
      // 0 with three taps and period 4 gives (0 - 3 + 0 + 8) & 3 = 1, and three taps from 1 lead
      // back to 0. For period 2, the start half a turn further on serves equally well. The + 8
      // keeps the sum positive.
      int period = RotationPeriod(p.type);
      int start;
      if (!p.network) {
        start = rng_.Below(4);
      } else {
        // Rotations that open the same sides are equally far from the place: pick one of
        // them at random so that symmetric pieces do not all start the same way up.
        start = (p.target - taps[i] + period * rng_.Below(4 / period) + 8) & 3;
      }
      // Uses the cell size set above, so that assignment must come first.
      auto [x, y] = LayoutCellCentre(layout->cell_size, r_.columns, r_.rows, p.column, p.row);
      layout->pieces.push_back({p.type, x, y, DegreesFromDirection(start), p.kind});
    }
    return true;
  }

  // Counts cells, so a crossing or double bend is one piece. Decoy cells are not counted.
  int NetworkPieces() const {
    int n = 0;
    for (const Cell& c : cells_) n += c.role != Role::kFree;
    return n;
  }

 private:
  // There is no bounds check: callers test Inside first or pass an index taken from the grid
  // itself.
  Cell& At(int column, int row) { return cells_[column + row * r_.columns]; }
  const Cell& At(int column, int row) const { return cells_[column + row * r_.columns]; }
  bool Inside(int column, int row) const {
    return column >= 0 && row >= 0 && column < r_.columns && row < r_.rows;
  }
  bool IsBorder(int column, int row) const {
    return column == 0 || row == 0 || column == r_.columns - 1 || row == r_.rows - 1;
  }
  bool FreeAt(int column, int row) const {
    return Inside(column, row) && At(column, row).role == Role::kFree;
  }

  // Fisher-Yates on the generator's own draws. std::shuffle may use its random source differently
  // in each library, which would break the promise that a seed names one layout.
  template <typename T>
  void Shuffle(std::vector<T>& v) {
    for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) std::swap(v[i], v[rng_.Below(i + 1)]);
  }

  static void PipePiece(const Cell& c, int* type, int* dir) {
    // Two pipes together open all four sides, so the first mask alone settles type and rotation. A
    // double bend looks the same after half a turn: low sides 0 and 2 are both rotation 0, and 1
    // and 3 are both rotation 1.
    if (c.pipes == 2) {
      if (IsStraightMask(c.mask[0])) {
        *type = kCrossing;
        *dir = 0;
      } else {
        *type = kDoubleBend;
        *dir = LowSideOfBend(c.mask[0]) & 1;
      }
      return;
    }
    int m = c.mask[0];
    // A pipe is laid with two open sides and only gains more, so the default case is a mask of
    // four.
    switch (std::popcount(static_cast<unsigned>(m))) {
      case 2:
        if (IsStraightMask(m)) {
          *type = kStraight;
          *dir = m == 0b0101 ? 0 : 1;
        } else {
          *type = kBend;
          *dir = LowSideOfBend(m);
        }
        return;
      // Sides 0, 1 and 3 open leave side 2 shut: the inverted mask is 0b0100, its lowest bit is 2,
      // and (2 + 2) & 3 gives rotation 0.
      case 3:
        *type = kJunction;  // open D, D + 1, D + 3: shut D + 2
        *dir = (std::countr_zero(static_cast<unsigned>(~m & 0xF)) + 2) & 3;
        return;
      default:
        *type = kFourWay;
        *dir = 0;
    }
  }

  // Free sides of a cell that lead to a free cell.
  std::vector<int> FreeSides(int column, int row, int mask) const {
    std::vector<int> sides;
    for (int k = 0; k < 4; ++k) {
      // FreeAt is false beyond the edge, so sides facing outwards drop out here as well.
      if (!(mask >> k & 1) && FreeAt(column + kDx[k], row + kDy[k])) sides.push_back(k);
    }
    return sides;
  }

  bool StartStream(int network, int join_network) {
    std::vector<int> starts;
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
      int column = i % r_.columns, row = i / r_.columns;
      // A source needs a free neighbour, because Walk expects the first cell it enters to be free.
      if (cells_[i].role == Role::kFree && !FreeSides(column, row, 0).empty()) starts.push_back(i);
    }
    if (starts.empty()) return false;
    int i = starts[rng_.Below(static_cast<int>(starts.size()))];
    int column = i % r_.columns, row = i / r_.columns;
    auto sides = FreeSides(column, row, 0);
    int out = sides[rng_.Below(static_cast<int>(sides.size()))];
    Cell& c = cells_[i];
    // The source claims its cell before the walk begins, so the stream cannot run back over it.
    c.role = Role::kSource;
    c.pipes = 1;
    c.mask[0] = 1 << out;
    c.network = network;
    return Walk(column, row, out, network, join_network);
  }

  // Applies the same tests as the search in Branch. The two must stay in step, or Grow would
  // choose an upgrade for which Branch finds no origin.
  bool HasOrigin(int sides) const {
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
      const Cell& c = cells_[i];
      if (c.role == Role::kPipe && c.pipes == 1 &&
          std::popcount(static_cast<unsigned>(c.mask[0])) == sides &&
          !FreeSides(i % r_.columns, i / r_.columns, c.mask[0]).empty()) {
        return true;
      }
    }
    return false;
  }

  // A branch from a piece with `sides` open sides (2: it becomes a junction, 3: a four-way).
  bool Branch(int sides) {
    // One entry for each cell and side, so a piece with two free sides is twice as likely to be
    // chosen as a piece with one.
    std::vector<std::pair<int, int>> origins;  // cell, side
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
      const Cell& c = cells_[i];
      if (c.role != Role::kPipe || c.pipes != 1) continue;
      if (std::popcount(static_cast<unsigned>(c.mask[0])) != sides) continue;
      for (int k : FreeSides(i % r_.columns, i / r_.columns, c.mask[0])) origins.push_back({i, k});
    }
    if (origins.empty()) return false;
    auto [i, out] = origins[rng_.Below(static_cast<int>(origins.size()))];
    // The side is opened before the new stream is known to succeed. If Walk fails it stays open,
    // which is harmless only because Grow then gives up the whole attempt.
    cells_[i].mask[0] |= 1 << out;
    return Walk(i % r_.columns, i / r_.columns, out, cells_[i].network, -1);
  }

  // Walks a stream out of (column, row) by side `out` until it ends in a new destination, or,
  // when join_network >= 0, in a piece of that network.
  bool Walk(int column, int row, int out, int network, int join_network) {
    // kOnward steps to the next cell. kCross and kDoubleBendMove pass through an occupied cell and
    // land on the free one behind it. kJoin ends the stream.
    enum Move { kOnward, kCross, kDoubleBendMove, kJoin };
    struct Option {
      int exit, weight;
      Move move;
    };
    int x = column + kDx[out], y = row + kDy[out];
    // The side through which water enters (x, y), facing back to the cell it left: out 2 gives in
    // 0.
    int in = (out + 2) & 3;
    int length = 0;
    // A joining stream must find its way to network 0, so it gets more room: with max_path 6,
    // longest is 10 and the loop gives up once the length reaches 13.
    int longest = join_network >= 0 ? r_.max_path + 4 : r_.max_path;
    // From min_path on, an ordinary stream may end at each step, with rising odds: for max_path 6
    // the chance is 20 percent at length 2, 50 at length 5, and certain from 6. A crossing or
    // double bend adds two pieces at once, so the length may reach max_path + 1.
    while (length <= longest + 2) {
      // (x, y) is free here: every move below ends on a free cell or finishes the stream.
      if (join_network < 0 && length >= r_.min_path &&
          (length >= r_.max_path || rng_.Chance(100 / (r_.max_path - length + 1)))) {
        EndAt(x, y, in, network);
        return true;
      }
      std::vector<Option> options;
      // Counted from the entry side, 2 is straight on and 1 and 3 are the two turns; 0 would lead
      // back.
      for (int turn = 1; turn <= 3; ++turn) {
        int e = (in + turn) & 3;
        int nx = x + kDx[e], ny = y + kDy[e];
        if (!Inside(nx, ny)) continue;
        const Cell& n = At(nx, ny);
        int entry = (e + 2) & 3;
        // Straight on weighs double because there are two turns. At turn_percent 30 the weights
        // are 30, 140 and 30, so with all three ways open the stream turns in 60 of 200 cases,
        // which is 30 percent.
        if (n.role == Role::kFree) {
          options.push_back(
              {e, turn == 2 ? 2 * (100 - r_.turn_percent) : r_.turn_percent, kOnward});
          continue;
        }
        // Only a single pipe whose side towards this cell is shut can be passed through or joined.
        if (n.role != Role::kPipe || n.pipes != 1 || (n.mask[0] >> entry & 1)) continue;
        int m = n.mask[0];
        if (join_network >= 0 && n.network == join_network &&
            std::popcount(static_cast<unsigned>(m)) == 2 && length + 1 >= r_.min_path) {
          // This weight far exceeds the onward ones, so a stream beside a piece it can join nearly
          // always does. The length test counts the piece about to be laid in this cell.
          options.push_back({e, 2000, kJoin});
        } else if (IsStraightMask(m) && crossings_left_ > 0 && FreeAt(nx + kDx[e], ny + kDy[e])) {
          // The entry side is shut, so a straight here must run at right angles to the stream.
          options.push_back({e, 400, kCross});
        } else if (LowSideOfBend(m) >= 0 && double_bends_left_ > 0 && !IsBorder(nx, ny)) {
          // The one side left besides the bend and the entry is the way out. For a bend on sides 0
          // and 1 entered by side 2, 0b1100 without 0b0100 leaves 0b1000, side 3.
          int other = (~m & 0xF) & ~(1 << entry);
          int side = std::countr_zero(static_cast<unsigned>(other));
          if (FreeAt(nx + kDx[side], ny + kDy[side])) options.push_back({e, 400, kDoubleBendMove});
        }
      }
      if (options.empty()) {
        // A stream that is boxed in may still end here if it is long enough. A joining stream has
        // no such way out and fails the attempt.
        if (join_network < 0 && length >= r_.min_path) {
          EndAt(x, y, in, network);
          return true;
        }
        return false;
      }
      int sum = 0;
      for (const Option& o : options) sum += o.weight;
      int pick = 0;
      // The sum is 0 when turn_percent is 0 and only turns are open, or 100 and only straight on
      // is. The pick is then even, so those settings are strong preferences and not bans.
      if (sum > 0) {
        // Weights 50, 100 and 50 with a roll of 120: taking off the first leaves 70, which is
        // below 100, so the second option is chosen.
        int roll = rng_.Below(sum);
        while (roll >= options[pick].weight) roll -= options[pick++].weight;
      } else {
        pick = rng_.Below(static_cast<int>(options.size()));
      }
      const Option chosen = options[pick];
      // The cell is claimed only now, once its exit is known.
      Cell& here = At(x, y);
      here.role = Role::kPipe;
      here.pipes = 1;
      here.mask[0] = (1 << in) | (1 << chosen.exit);
      here.network = network;
      ++length;
      int nx = x + kDx[chosen.exit], ny = y + kDy[chosen.exit];
      int entry = (chosen.exit + 2) & 3;
      Cell& next = At(nx, ny);
      switch (chosen.move) {
        case kOnward:
          x = nx;
          y = ny;
          in = entry;
          break;
        case kJoin:
          next.mask[0] |= 1 << entry;
          // Tells Build to give this piece no taps.
          next.keep = true;
          return true;
        case kCross:
          // The cell keeps its network number and first mask; the new stream only adds the second
          // pipe. The extra length below counts this cell, and the stream lands on the free one
          // behind it.
          next.pipes = 2;
          next.mask[1] = (1 << entry) | (1 << chosen.exit);
          --crossings_left_;
          ++length;
          x = nx + kDx[chosen.exit];
          y = ny + kDy[chosen.exit];
          in = entry;
          break;
        case kDoubleBendMove: {
          // The same sum as when the option was offered. Nothing has changed this cell since, so
          // it finds the same free way out.
          int other = (~next.mask[0] & 0xF) & ~(1 << entry);
          int side = std::countr_zero(static_cast<unsigned>(other));
          next.pipes = 2;
          next.mask[1] = (1 << entry) | (1 << side);
          --double_bends_left_;
          ++length;
          x = nx + kDx[side];
          y = ny + kDy[side];
          in = (side + 2) & 3;
          break;
        }
      }
    }
    // Only a joining stream gets here, as any other has ended by the time it reaches max_path.
    return false;
  }

  void EndAt(int x, int y, int in, int network) {
    Cell& c = At(x, y);
    c.role = Role::kDestination;
    c.pipes = 1;
    c.mask[0] = 1 << in;
    c.network = network;
  }

  const Recipe& r_;
  Rng& rng_;
  std::vector<Cell> cells_;
  // What is still to be placed in this attempt. Walk counts both down.
  int crossings_left_;
  int double_bends_left_;
};

int CountType(const LevelLayout& layout, const SolveResult& solve, int type) {
  int n = 0;
  for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
    // Dry pieces do not count, so a crossing that the recorded solution bypasses is missing from
    // the total.
    n += layout.pieces[i].type == type && solve.wet[i] != 0;
  }
  return n;
}

// The lesson rules on the recorded solution: types that must carry water do, placed types
// need no tap, turned types need at least one.
bool KeepsPieceRules(const Recipe& recipe, const LevelLayout& layout, const SolveResult& solve) {
  for (int type : recipe.must_use) {
    if (CountType(layout, solve, type) == 0) return false;
  }
  for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
    int type = layout.pieces[i].type;
    // Dry pieces are exempt. Build arranged the taps for the network as grown, but the solver may
    // record a different route, so the rules are tested again on the pieces that carry water.
    if (solve.wet[i] == 0) continue;
    if (Has(recipe.placed_types, type) && solve.taps[i] != 0) return false;
    if (Has(recipe.turned_types, type) && solve.taps[i] == 0) return false;
  }
  return true;
}

}  // namespace

GenerateResult GenerateLayout(const Recipe& recipe, std::uint64_t seed) {
  GenerateResult result;
  // A refused recipe returns with attempts still 0.
  if (std::string error = CheckRecipe(recipe); !error.empty()) {
    result.error = error;
    return result;
  }
  // One stream serves all attempts, so each starts where the last one stopped and a failed attempt
  // is not simply repeated.
  Rng rng(seed);
  // A sorted map, so the reasons come out in the same order on every run.
  std::map<std::string, int> reasons;
  SolveOptions options;
  options.max_steps = recipe.max_solver_steps;
  // A recipe marked unique ignores its max_solutions.
  options.stop_after_solutions = recipe.unique ? 1 : recipe.max_solutions;
  std::int64_t solver_steps = 0;
  for (int attempt = 1; attempt <= recipe.max_attempts; ++attempt) {
    // Leaving here keeps result.attempts at the number of attempts really made.
    if (solver_steps > recipe.max_total_solver_steps) {
      ++reasons["solver budget spent"];
      break;
    }
    result.attempts = attempt;
    Grower grower(recipe, rng);
    const char* reason = "";
    if (!grower.Grow(&reason)) {
      ++reasons[reason];
      continue;
    }
    // A cheap test before any solver work. The wet count is tested again after solving, since the
    // recorded solution may wet other pieces than those grown.
    if (grower.NetworkPieces() > recipe.max_wet_pieces) {
      ++reasons["network too large"];
      continue;
    }
    if (!grower.PlaceDecoys()) {
      ++reasons["no room for decoys"];
      continue;
    }
    LevelLayout layout;
    if (!grower.Build(&layout, &reason)) {
      ++reasons[reason];
      continue;
    }
    SolveResult solve = SolveLayout(layout, options);
    // Added before the verdict, so searches that end in a rejection use up the budget too.
    solver_steps += solve.steps;
    const char* verdict = nullptr;
    if (solve.status == SolveStatus::kTooLarge) {
      verdict = "search too large";
    } else if (solve.status != SolveStatus::kSolved) {
      verdict = "not solvable";  // cannot happen for a grown network, but the solver decides
    } else if (solve.solutions_capped) {
      verdict = "too many solutions";
    } else if (solve.start_solved) {
      verdict = "start solved";
    } else if (solve.taps_needed < recipe.min_taps || solve.taps_needed > recipe.max_taps) {
      verdict = "taps out of range";
    } else if (solve.wet_pieces > recipe.max_wet_pieces) {
      verdict = "network too large";
    } else if (CountType(layout, solve, kCrossing) < recipe.crossings ||
               CountType(layout, solve, kDoubleBend) < recipe.double_bends ||
               CountType(layout, solve, kFourWay) < recipe.four_ways ||
               CountType(layout, solve, kJunction) < RecipeJunctions(recipe)) {
      // The counts are minimums: further wet pieces of these types, decoys included, do not reject
      // the layout.
      verdict = "solution misses the recipe's pieces";
    } else if (recipe.mix && !FlowLayout(layout, solve.directions).kinds_mix) {
      verdict = "water does not mix";
    } else if (!KeepsPieceRules(recipe, layout, solve)) {
      verdict = "solution breaks the recipe's piece rules";
    }
    if (verdict) {
      ++reasons[verdict];
      continue;
    }
    // Recorded only after every test has passed, so the layout handed back carries the solution
    // that was judged.
    layout.solution = ToLayoutSolution(layout, solve);
    result.layout = layout;
    result.solve = solve;
    return result;
  }
  std::string why;
  // Joins the tallies into one line, such as "blocked stream: 12, start solved: 3".
  for (const auto& [reason, count] : reasons) {
    why += (why.empty() ? "" : ", ") + reason + ": " + std::to_string(count);
  }
  result.error = "recipe \"" + recipe.name + "\": no layout in " + std::to_string(result.attempts) +
                 " attempts (" + why + ")";
  return result;
}

}  // namespace aquaturn
