// Exact solver for level layouts: the search over wet networks and the plain flow check.
//
// How the search works. A solution is a wet network W: the pipes the water reaches, each with
// its open sides. The search grows W from the sources and makes one decision each time water
// arrives at a piece that is not decided yet:
//   - a source always holds water; it is decided by choosing one of its four rotations;
//   - any other piece that water arrives at on side o either takes the water, in one of its
//     rotations (up to the piece's symmetry) that opens o, or keeps o shut. A piece that keeps
//     sides shut may still take water later through another side, in a rotation that keeps
//     them shut; if no water comes, it is dry and is turned (if need be) to keep them shut.
//     A crossing, a double bend and a four-way cross are open on every side and always take
//     the water.
//   - pieces the water never arrives at stay undecided and keep their start rotation.
// Every leaf of this tree is one wet network, and no two leaves give the same one: the two
// sides of a decision differ in whether side o of that piece is open in W. So counting the
// leaves that reach every destination counts the distinct solutions exactly. The taps of a
// leaf are the fewest taps that give each wet piece its open sides and each other piece a
// rotation that keeps shut the sides it must keep shut.
//
// Pruning: after each decision, the water that can still come (through the openings not yet
// followed, or from sources not yet turned) is flooded through the undecided pieces, letting
// it leave each piece only by sides that a still allowed rotation of that piece could open. A
// branch ends as soon as a destination cannot be reached any more. The open decision with the
// fewest choices is taken first.
#include "game/levels/solver.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "game/levels/pipe_connections.h"

namespace aquaturn {
namespace {

bool IsTwoPipe(int type) { return type == kCrossing || type == kDoubleBend; }

// Lookup tables built once: the search reads them in its inner loops.
struct Tables {
  std::array<std::array<std::array<std::uint8_t, 2>, 4>, kPipeTypeCount>
      open{};  // [type][dir][slot]
  std::array<std::array<std::array<std::uint8_t, 4>, 4>, kPipeTypeCount>
      slot{};  // [type][dir][side]
  // Water entering a piece on side o, when the piece must keep `shut` closed: whether some
  // rotation takes it, and the sides by which it can then leave. [type][entry side][shut]
  std::array<std::array<std::array<bool, 16>, 4>, kPipeTypeCount> takes{};
  std::array<std::array<std::array<std::uint8_t, 16>, 4>, kPipeTypeCount> exits{};
  std::array<std::array<bool, 16>, kPipeTypeCount> closable{};  // [type][sides to keep shut]

  Tables() {
    for (int t = 0; t < kPipeTypeCount; ++t) {
      for (int d = 0; d < 4; ++d) {
        for (int s = 0; s < 2; ++s)
          open[t][d][s] = static_cast<std::uint8_t>(PipeOpenSides(t, s, d));
        for (int side = 0; side < 4; ++side) {
          int local = (side - d + 400) % 4;
          int second = (t == kDoubleBend && local >= 2) || (t == kCrossing && (local & 1));
          slot[t][d][side] = static_cast<std::uint8_t>(second);
        }
      }
      for (int shut = 0; shut < 16; ++shut) {
        for (int d = 0; d < 4; ++d) {
          int all = open[t][d][0] | open[t][d][1];
          if (all & shut) continue;
          closable[t][shut] = true;
          for (int o = 0; o < 4; ++o) {
            int pipe = open[t][d][slot[t][d][o]];
            if (!(pipe >> o & 1)) continue;
            takes[t][o][shut] = true;
            exits[t][o][shut] = static_cast<std::uint8_t>(exits[t][o][shut] | (pipe & ~(1 << o)));
          }
        }
      }
    }
  }
};

const Tables& T() {
  static const Tables tables;
  return tables;
}

// The layout reduced to what the water sees.
struct Board {
  int columns = 0;
  int rows = 0;
  int count = 0;
  std::array<int, kMaxPieces> type{};
  std::array<int, kMaxPieces> start{};
  std::array<int, kMaxPieces> kind{};
  std::array<std::array<int, 4>, kMaxPieces> neighbour{};  // piece beyond each side, or -1
  std::vector<int> sources;
  std::vector<int> destinations;
};

std::string LayoutLabel(const LevelLayout& layout) {
  return layout.name.empty() ? std::string("layout") : "layout \"" + layout.name + "\"";
}

Board MakeBoard(const LevelLayout& layout) {
  Board b;
  auto [columns, rows] = LayoutGridSize(layout);
  b.columns = columns;
  b.rows = rows;
  b.count = static_cast<int>(layout.pieces.size());
  std::array<int, kMaxPieces> at;
  at.fill(-1);
  auto cells = PieceCells(layout);
  for (int i = 0; i < b.count; ++i) {
    const LayoutPiece& p = layout.pieces[i];
    b.type[i] = p.type;
    b.start[i] = DirectionFromDegrees(p.rotation);
    b.kind[i] = p.kind;
    at[cells[i][0] + cells[i][1] * columns] = i;
    if (p.type == kWaterSource) b.sources.push_back(i);
    if (p.type == kDestination) b.destinations.push_back(i);
  }
  static constexpr int kDx[4] = {-1, 0, 1, 0};
  static constexpr int kDy[4] = {0, 1, 0, -1};
  for (int i = 0; i < b.count; ++i) {
    for (int k = 0; k < 4; ++k) {
      int x = cells[i][0] + kDx[k];
      int y = cells[i][1] + kDy[k];
      // Beyond the board edge there is nothing to join: the opening stays shut. (The game's
      // flow search takes the cell itself as the neighbour beyond the edge. For every piece
      // but a double bend that joins nothing new; a double bend there would pass water
      // between its two bends, so no layout puts one on the edge.)
      b.neighbour[i][k] = (x < 0 || y < 0 || x >= columns || y >= rows) ? -1 : at[x + y * columns];
    }
  }
  return b;
}

int BestRotation(int type, int start, int wanted, int* taps) {
  // Fewest taps from `start` to any rotation that opens the same sides as `wanted`.
  int period = RotationPeriod(type);
  int best = wanted;
  int best_taps = 4;
  for (int r = wanted % period; r < 4; r += period) {
    int t = (r - start + 4) & 3;
    if (t < best_taps) {
      best_taps = t;
      best = r;
    }
  }
  *taps = best_taps;
  return best;
}

int BestShutRotation(int type, int start, int shut, int* taps) {
  // Fewest taps from `start` to a rotation that keeps every side in `shut` closed.
  const Tables& t = T();
  for (int n = 0; n < 4; ++n) {
    int r = (start + n) & 3;
    if (((t.open[type][r][0] | t.open[type][r][1]) & shut) == 0) {
      *taps = n;
      return r;
    }
  }
  *taps = 0;
  return start;
}

enum : std::uint8_t { kUndecided = 0, kWet = 1 };

struct State {
  std::array<std::uint8_t, kMaxPieces> status{};
  std::array<std::uint8_t, kMaxPieces> dir{};   // wet pieces: the rotation chosen
  std::array<std::uint8_t, kMaxPieces> bits{};  // wet: pipes reached; undecided: sides kept shut
  // Water waiting at a piece: piece * 4 + the side it arrives at. A side of a piece is faced
  // by one neighbour only, and each pipe turns wet once, so 4 entries per piece suffice.
  std::array<std::uint8_t, kMaxPieces * 4> pending{};
  int pending_count = 0;
};

class Search {
 public:
  Search(const Board& board, const SolveOptions& options) : b_(board), options_(options) {}

  void Run() {
    State root;
    Visit(root);
  }

  bool too_large() const { return too_large_; }
  bool capped() const { return capped_; }
  bool stopped() const { return stopped_; }
  int solutions() const { return solutions_; }
  int best_taps() const { return best_taps_; }
  std::int64_t steps() const { return steps_; }
  const std::array<int, kMaxPieces>& best_dir() const { return best_dir_; }
  const std::array<int, kMaxPieces>& best_piece_taps() const { return best_piece_taps_; }

 private:
  void Push(State& s, int piece, int dir, int slot, int entry) const {
    int mask = T().open[b_.type[piece]][dir][slot];
    for (int k = 0; k < 4; ++k) {
      if (!(mask >> k & 1) || k == entry) continue;
      int n = b_.neighbour[piece][k];
      if (n >= 0) s.pending[s.pending_count++] = static_cast<std::uint8_t>(n * 4 + ((k + 2) & 3));
    }
  }

  static void RemovePending(State& s, int i) { s.pending[i] = s.pending[--s.pending_count]; }

  // Follows every waiting water whose piece is already wet: into the pipe that owns the side,
  // when that side is open.
  void Settle(State& s) const {
    const Tables& t = T();
    int i = 0;
    while (i < s.pending_count) {
      int p = s.pending[i] >> 2;
      int o = s.pending[i] & 3;
      if (s.status[p] != kWet) {
        ++i;
        continue;
      }
      RemovePending(s, i);
      int type = b_.type[p];
      int d = s.dir[p];
      int slot = t.slot[type][d][o];
      if ((t.open[type][d][slot] >> o & 1) && !(s.bits[p] >> slot & 1)) {
        s.bits[p] = static_cast<std::uint8_t>(s.bits[p] | 1 << slot);
        Push(s, p, d, slot, o);
      }
    }
  }

  // Whether every destination not yet wet can still be reached by water yet to come.
  bool CanStillReach(const State& s) const {
    const Tables& t = T();
    int needed = 0;
    for (int d : b_.destinations) needed += s.status[d] != kWet;
    if (needed == 0) return true;

    std::array<std::uint8_t, kMaxPieces> seen{};  // bits 0-3: sides entered; bit 4: counted
    std::array<std::uint8_t, kMaxPieces * 4> queue{};
    int head = 0, tail = 0;
    auto enter = [&](int p, int o) {
      int type = b_.type[p];
      if (s.status[p] == kWet) {
        // Only the unreached pipe of a two-pipe piece can still carry new water.
        int d = s.dir[p];
        int slot = t.slot[type][d][o];
        if (!IsTwoPipe(type) || (s.bits[p] >> slot & 1) || !(t.open[type][d][slot] >> o & 1))
          return;
      } else if (type != kWaterSource && !t.takes[type][o][s.bits[p]]) {
        return;
      }
      if (seen[p] >> o & 1) return;
      seen[p] = static_cast<std::uint8_t>(seen[p] | 1 << o);
      queue[tail++] = static_cast<std::uint8_t>(p * 4 + o);
    };
    for (int i = 0; i < s.pending_count; ++i) enter(s.pending[i] >> 2, s.pending[i] & 3);
    for (int src : b_.sources) {
      if (s.status[src] == kWet) continue;
      for (int k = 0; k < 4; ++k) {
        int n = b_.neighbour[src][k];
        if (n >= 0) enter(n, (k + 2) & 3);
      }
    }
    while (head < tail) {
      int p = queue[head] >> 2;
      int o = queue[head] & 3;
      ++head;
      int type = b_.type[p];
      if (type == kDestination) {
        if (s.status[p] != kWet && !(seen[p] & 16)) {
          seen[p] = static_cast<std::uint8_t>(seen[p] | 16);
          if (--needed == 0) return true;
        }
        continue;
      }
      if (type == kWaterSource) continue;  // a source does not pass water through
      int out;
      if (s.status[p] == kWet) {
        int d = s.dir[p];
        out = t.open[type][d][t.slot[type][d][o]] & ~(1 << o);
      } else {
        out = t.exits[type][o][s.bits[p]];
      }
      for (int k = 0; k < 4; ++k) {
        if (!(out >> k & 1)) continue;
        int n = b_.neighbour[p][k];
        if (n >= 0) enter(n, (k + 2) & 3);
      }
    }
    return false;
  }

  void Leaf(const State& s) {
    for (int d : b_.destinations) {
      if (s.status[d] != kWet) return;
    }
    ++solutions_;
    std::array<int, kMaxPieces> dir{};
    std::array<int, kMaxPieces> taps{};
    int total = 0;
    for (int p = 0; p < b_.count; ++p) {
      int n = 0;
      if (s.status[p] == kWet) {
        dir[p] = BestRotation(b_.type[p], b_.start[p], s.dir[p], &n);
      } else {
        dir[p] = BestShutRotation(b_.type[p], b_.start[p], s.bits[p], &n);
      }
      taps[p] = n;
      total += n;
    }
    if (total < best_taps_) {
      best_taps_ = total;
      best_dir_ = dir;
      best_piece_taps_ = taps;
    }
    if (options_.stop_after_solutions > 0 && solutions_ > options_.stop_after_solutions) {
      capped_ = true;
    }
  }

  // Rotations that take water arriving on side o while keeping `shut` closed, one per set of
  // open sides (classes of the piece's symmetry).
  static int WetChoices(int type, int o, int shut, std::array<int, 4>* dirs) {
    const Tables& t = T();
    int n = 0;
    for (int d = 0; d < RotationPeriod(type); ++d) {
      int all = t.open[type][d][0] | t.open[type][d][1];
      if ((t.open[type][d][t.slot[type][d][o]] >> o & 1) && !(all & shut)) (*dirs)[n++] = d;
    }
    return n;
  }

  void Visit(State& s) {
    if (too_large_ || capped_) return;
    if (++steps_ > options_.max_steps) {
      too_large_ = true;
      return;
    }
    if ((steps_ & (kProgressSteps - 1)) == 0) {
      if (options_.progress) options_.progress(steps_);
      if (options_.stop && options_.stop->load(std::memory_order_relaxed)) {
        too_large_ = stopped_ = true;
        return;
      }
    }
    Settle(s);
    if (!CanStillReach(s)) return;

    const Tables& t = T();
    int pick = -1;
    int pick_choices = INT_MAX;
    for (int i = 0; i < s.pending_count; ++i) {
      int p = s.pending[i] >> 2;
      int o = s.pending[i] & 3;
      int type = b_.type[p];
      int choices = 4;
      if (type != kWaterSource) {
        std::array<int, 4> dirs;
        int shut = s.bits[p];
        choices = WetChoices(type, o, shut, &dirs) + (t.closable[type][shut | 1 << o] ? 1 : 0);
      }
      if (choices == 0) return;
      if (choices <= pick_choices) {
        pick = i;
        pick_choices = choices;
      }
    }

    int source = -1;
    if (pick < 0) {
      for (int src : b_.sources) {
        if (s.status[src] != kWet) {
          source = src;
          break;
        }
      }
      if (source < 0) {
        Leaf(s);
        return;
      }
    } else if (b_.type[s.pending[pick] >> 2] == kWaterSource) {
      source = s.pending[pick] >> 2;
    }

    if (source >= 0) {
      // A source always holds water; each rotation gives a different wet network. Water
      // waiting at it is followed once it is turned.
      for (int d = 0; d < 4; ++d) {
        State child = s;
        child.status[source] = kWet;
        child.dir[source] = static_cast<std::uint8_t>(d);
        child.bits[source] = 1;
        Push(child, source, d, 0, -1);
        Visit(child);
      }
      return;
    }

    int p = s.pending[pick] >> 2;
    int o = s.pending[pick] & 3;
    int type = b_.type[p];
    int shut = s.bits[p];
    std::array<int, 4> dirs;
    int n = WetChoices(type, o, shut, &dirs);
    for (int i = 0; i < n; ++i) {
      int d = dirs[i];
      int slot = t.slot[type][d][o];
      State child = s;
      RemovePending(child, pick);
      child.status[p] = kWet;
      child.dir[p] = static_cast<std::uint8_t>(d);
      child.bits[p] = static_cast<std::uint8_t>(1 << slot);
      Push(child, p, d, slot, o);
      Visit(child);
    }
    if (t.closable[type][shut | 1 << o]) {
      State child = s;
      RemovePending(child, pick);
      child.bits[p] = static_cast<std::uint8_t>(shut | 1 << o);
      Visit(child);
    }
  }

  const Board& b_;
  SolveOptions options_;
  std::int64_t steps_ = 0;
  bool too_large_ = false;
  bool stopped_ = false;
  bool capped_ = false;
  int solutions_ = 0;
  int best_taps_ = INT_MAX;
  std::array<int, kMaxPieces> best_dir_{};
  std::array<int, kMaxPieces> best_piece_taps_{};
};

// Water reached from each source separately, as bits per piece (bit 0 first pipe, bit 1 second).
std::vector<std::array<int, kMaxPieces>> FlowFromEachSource(const Board& b,
                                                            const std::vector<int>& dir) {
  const Tables& t = T();
  std::vector<std::array<int, kMaxPieces>> result;
  for (int src : b.sources) {
    std::array<int, kMaxPieces> wet{};
    std::array<int, kMaxPieces * 2> queue{};
    int head = 0, tail = 0;
    wet[src] = 1;
    queue[tail++] = src * 2;
    while (head < tail) {
      int p = queue[head] / 2;
      int slot = queue[head] % 2;
      ++head;
      int mask = t.open[b.type[p]][dir[p]][slot];
      for (int k = 0; k < 4; ++k) {
        if (!(mask >> k & 1)) continue;
        int n = b.neighbour[p][k];
        if (n < 0) continue;
        int o = (k + 2) & 3;
        int ns = t.slot[b.type[n]][dir[n]][o];
        if (!(t.open[b.type[n]][dir[n]][ns] >> o & 1) || (wet[n] >> ns & 1)) continue;
        wet[n] |= 1 << ns;
        queue[tail++] = n * 2 + ns;
      }
    }
    result.push_back(wet);
  }
  return result;
}

}  // namespace

int OpenSides(int type, int direction, int slot) {
  if (type < 0 || type >= kPipeTypeCount || slot < 0 || slot > 1) return 0;
  return T().open[type][direction & 3][slot];
}

int SlotOfSide(int type, int direction, int side) {
  if (type < 0 || type >= kPipeTypeCount) return 0;
  return T().slot[type][direction & 3][side & 3];
}

int RotationPeriod(int type) {
  switch (type) {
    case kCrossing:
    case kFourWay:
      return 1;
    case kStraight:
    case kStraightSecond:
    case kDoubleBend:
      return 2;
    default:
      return 4;
  }
}

std::string CheckLayout(const LevelLayout& layout) {
  const std::string label = LayoutLabel(layout);
  if (!std::isfinite(layout.cell_size) || layout.cell_size <= 0.0f) {
    return label + ": cell_size must be a number greater than 0";
  }
  int sources = 0, destinations = 0;
  double half = layout.cell_size * 0.5;
  for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
    const LayoutPiece& p = layout.pieces[i];
    const std::string path = label + ": pieces[" + std::to_string(i) + "]";
    if (p.type < 0 || p.type >= kPipeTypeCount) {
      return path + ".type: unknown piece type " + std::to_string(p.type);
    }
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return path + ": position must be finite";
    // Far-off pieces would make a grid too big to compute; the board limit catches them first.
    if (std::fabs(p.x) / half > 64 || std::fabs(p.y) / half > 64) {
      return path + ": outside any board of at most " + std::to_string(kLayoutMaxColumns) + " x " +
             std::to_string(kLayoutMaxRows) + " cells";
    }
    if (!std::isfinite(p.rotation) || std::fmod(std::fabs(p.rotation), 90.0f) != 0.0f) {
      return path + ".rotation: must be a multiple of 90 degrees";
    }
    if (p.kind < 0 || p.kind > 3) return path + ".kind: must be 0 to 3";
    sources += p.type == kWaterSource;
    destinations += p.type == kDestination;
  }
  auto [columns, rows] = LayoutGridSize(layout);
  if (columns > kLayoutMaxColumns || rows > kLayoutMaxRows) {
    return label + ": grid " + std::to_string(columns) + " x " + std::to_string(rows) +
           " is larger than the board's " + std::to_string(kLayoutMaxColumns) + " x " +
           std::to_string(kLayoutMaxRows);
  }
  std::set<std::pair<int, int>> taken;
  for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
    const LayoutPiece& p = layout.pieces[i];
    const std::string path = label + ": pieces[" + std::to_string(i) + "]";
    auto [column, row] = LayoutCell(layout, p);
    auto [cx, cy] = LayoutCellCentre(layout.cell_size, columns, rows, column, row);
    float tolerance = layout.cell_size * 0.01f;
    if (std::fabs(cx - p.x) > tolerance || std::fabs(cy - p.y) > tolerance) {
      return path + ": not at a cell centre";
    }
    if (!taken.insert({column, row}).second) {
      return path + ": second piece in cell (" + std::to_string(column) + ", " +
             std::to_string(row) + ")";
    }
  }
  if (sources > kMaxWaterSources) {
    return label + ": " + std::to_string(sources) + " water sources, the board holds at most " +
           std::to_string(kMaxWaterSources);
  }
  if (destinations > kMaxDestinations) {
    return label + ": " + std::to_string(destinations) + " destinations, the board holds at most " +
           std::to_string(kMaxDestinations);
  }
  if (static_cast<int>(layout.pieces.size()) > kMaxPieces) {
    return label + ": " + std::to_string(layout.pieces.size()) +
           " pieces, the board holds at most " + std::to_string(kMaxPieces);
  }
  if (destinations == 0) return label + ": no destination (the level would be won at once)";
  return "";
}

std::vector<std::array<int, 2>> PieceCells(const LevelLayout& layout) {
  std::vector<std::array<int, 2>> cells;
  cells.reserve(layout.pieces.size());
  for (const LayoutPiece& p : layout.pieces) cells.push_back(LayoutCell(layout, p));
  return cells;
}

std::vector<int> StartDirections(const LevelLayout& layout) {
  std::vector<int> dirs;
  dirs.reserve(layout.pieces.size());
  for (const LayoutPiece& p : layout.pieces) {
    dirs.push_back(std::isfinite(p.rotation) ? DirectionFromDegrees(p.rotation) : 0);
  }
  return dirs;
}

TapsResult DirectionsAfterTaps(const LevelLayout& layout, const std::vector<LayoutTap>& taps) {
  TapsResult result;
  if (std::string error = CheckLayout(layout); !error.empty()) {
    result.error = error;
    return result;
  }
  std::vector<int> dirs = StartDirections(layout);
  auto cells = PieceCells(layout);
  for (std::size_t i = 0; i < taps.size(); ++i) {
    const LayoutTap& tap = taps[i];
    const std::string path = LayoutLabel(layout) + ": solution.taps[" + std::to_string(i) + "]";
    if (tap.taps < 0) {
      result.error = path + ": taps must not be negative";
      return result;
    }
    auto it = std::find(cells.begin(), cells.end(), std::array<int, 2>{tap.column, tap.row});
    if (it == cells.end()) {
      result.error = path + ": no piece in cell (" + std::to_string(tap.column) + ", " +
                     std::to_string(tap.row) + ")";
      return result;
    }
    int p = static_cast<int>(it - cells.begin());
    dirs[p] = (dirs[p] + tap.taps % 4) % 4;
  }
  result.directions = dirs;
  return result;
}

FlowResult FlowLayout(const LevelLayout& layout, const std::vector<int>& directions) {
  FlowResult result;
  if (std::string error = CheckLayout(layout); !error.empty()) {
    result.error = error;
    return result;
  }
  if (directions.size() != layout.pieces.size()) {
    result.error = LayoutLabel(layout) + ": " + std::to_string(directions.size()) +
                   " directions for " + std::to_string(layout.pieces.size()) + " pieces";
    return result;
  }
  for (std::size_t i = 0; i < directions.size(); ++i) {
    if (directions[i] < 0 || directions[i] > 3) {
      result.error = LayoutLabel(layout) + ": directions[" + std::to_string(i) +
                     "]: " + std::to_string(directions[i]) + " is not 0 to 3";
      return result;
    }
  }
  Board b = MakeBoard(layout);
  auto per_source = FlowFromEachSource(b, directions);
  result.wet.assign(b.count, 0);
  for (const auto& wet : per_source) {
    for (int p = 0; p < b.count; ++p) result.wet[p] |= wet[p];
  }
  for (int p = 0; p < b.count; ++p) result.wet_pieces += result.wet[p] != 0;
  result.all_destinations_wet = true;
  for (int d : b.destinations) result.all_destinations_wet &= result.wet[d] != 0;
  // The networks are joined or apart as wholes, so source i's network holds source j exactly
  // when water from i reaches j.
  for (std::size_t i = 0; i < b.sources.size(); ++i) {
    for (std::size_t j = 0; j < b.sources.size(); ++j) {
      int ki = b.kind[b.sources[i]], kj = b.kind[b.sources[j]];
      if (ki != 0 && kj != 0 && ki != kj && per_source[i][b.sources[j]] != 0) {
        result.kinds_mix = true;
      }
    }
  }
  return result;
}

SolveResult SolveLayout(const LevelLayout& layout, const SolveOptions& options) {
  SolveResult result;
  if (std::string error = CheckLayout(layout); !error.empty()) {
    result.status = SolveStatus::kBadLayout;
    result.error = error;
    return result;
  }
  Board board = MakeBoard(layout);
  result.start_solved = FlowLayout(layout, StartDirections(layout)).all_destinations_wet;

  Search search(board, options);
  search.Run();
  result.steps = search.steps();
  if (search.too_large()) {
    result.status = SolveStatus::kTooLarge;
    result.stopped = search.stopped();
    result.error = search.stopped() ? LayoutLabel(layout) + ": search stopped"
                                    : LayoutLabel(layout) + ": search too large (more than " +
                                          std::to_string(options.max_steps) + " steps)";
    return result;
  }
  result.solutions = search.solutions();
  result.solutions_capped = search.capped();
  if (result.solutions == 0) {
    result.status = SolveStatus::kUnsolvable;
    return result;
  }
  result.status = SolveStatus::kSolved;
  result.taps_needed = search.best_taps();
  result.directions.assign(search.best_dir().begin(), search.best_dir().begin() + board.count);
  result.taps.assign(search.best_piece_taps().begin(),
                     search.best_piece_taps().begin() + board.count);
  FlowResult flow = FlowLayout(layout, result.directions);
  result.wet = flow.wet;
  result.wet_pieces = flow.wet_pieces;
  return result;
}

LayoutSolution ToLayoutSolution(const LevelLayout& layout, const SolveResult& result) {
  LayoutSolution solution;
  if (!result.solvable()) return solution;
  auto cells = PieceCells(layout);
  for (std::size_t i = 0; i < result.taps.size() && i < cells.size(); ++i) {
    if (result.taps[i] == 0) continue;
    solution.taps.push_back({cells[i][0], cells[i][1], result.taps[i]});
    solution.taps_needed += result.taps[i];
  }
  solution.solutions = result.solutions;
  return solution;
}

}  // namespace aquaturn
