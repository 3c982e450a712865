// Cost of one fixed step of the water simulation, and of each of its passes, on a full board.
//
// The board: 6 x 7 cells, five sources and nine bowls joined by three-way junctions into one
// wet network, with N particles placed in the channels (every particle in a pipe, contacts
// everywhere). Emission is switched off and the bowls are too big to fill, so the particle
// count stays N and the level is never won; the particles and the square hash are restored
// from a snapshot every 50 steps (outside the timing) so the water never settles into a
// cheaper state.
//
// BM_FixedStepScattered is the same water in slots spread over the whole pool, as after minutes
// of play, when particles have come and gone and the pool hands out free slots anywhere.
//
// BM_FixedStepThreads/N/T is the step with its loops on T threads (the benchmark's own and
// T - 1 workers of the front ends' pool), timed on the wall clock; BM_WallsThreads and
// BM_ContactsThreads are those passes alone. Pin them to T cores (taskset -c 8-11).
//
// BM_StepProfile is BM_FixedStep with the step profile on: each pass's time inside real steps
// (counters `<pass>_us`, and `<pass>_share` of the step), which is where the passes meet the
// water, the caches and the branch history the step leaves them.
//
// BM_Floor is the least any contact search on this water can do: sort the particles into a
// square hash and test the distance of every candidate pair in the 3 x 3 squares around each
// particle, four at a time and once per unordered pair, resolving nothing. It runs on the
// water the step meets: the particles at the start of each of the cycle's 50 steps, recorded
// from a real play and taken in turn, so that no repetition finds the branch history and the
// caches the one before left for the same water (one snapshot replayed is learnt: its time
// fell from 118 to 47 us over repetitions). Read the contact pass inside the step
// (BM_StepProfile's `contacts_us`) as a ratio to it.
// BM_Contacts is the contact pass with the square hash rebuilt before it, as the step does: the
// pass reads the hash, and a hash left from before the last step's motion would hand it other
// candidates than the game's. So the two do the same work, less the resolving.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "full_board_game.h"
#include "game/board/rotating_pipes.h"
#include "platform/common/full_board.h"
#include "platform/headless/headless_game.h"

namespace aquaturn {
namespace {

class FullBoard {
 public:
  // `spread`: particles take every spread-th slot of the pool, the others stay free.
  // `threads`: the step's loops on that many threads (1: on this one alone).
  explicit FullBoard(int particles, int spread = 1, int threads = 1)
      : game_(FullBoardGame(particles, &error_, Threads(threads), spread)) {
    if (game_) snapshot_ = platform::WaterSnapshot(board());
  }

  const std::string& error() const { return error_; }
  RotatingPipes& board() { return *RotatingPipes::_rotating_pipes; }
  float dt() const { return 0.02f; }
  // Puts the particles, their lists and the square hash back as they were after the warm-up:
  // the next step empties the squares the snapshot's particles were entered in, so no stale
  // entry is left.
  void Restore() {
    snapshot_.Restore(board());
    game_->log().Clear();
  }

 private:
  static HeadlessGame::Options Threads(int threads) {
    HeadlessGame::Options options;
    options.threads = threads;
    return options;
  }

  std::string error_;  // before the game, which is made with it
  std::unique_ptr<HeadlessGame> game_;
  platform::WaterSnapshot snapshot_;
};

template <class Pass>
// `restore_every`: passes between two restores of the snapshot (0: never, for a pass that leaves
// the water as it found it; a restore costs a whole step, which would swamp a cheap pass).
// `threads`: the step's loops on that many threads.
void RunPass(benchmark::State& state, Pass pass, int spread = 1, int restore_every = 50,
             int threads = 1) {
  FullBoard full(static_cast<int>(state.range(0)), spread, threads);
  if (!full.error().empty()) {
    state.SkipWithError(full.error().c_str());
    return;
  }
  RotatingPipes& b = full.board();
  int in_play = b._water._number_of_enabled_balls;
  int since_restore = 0;
  for (auto _ : state) {
    pass(b, full.dt());
    benchmark::ClobberMemory();
    if (restore_every > 0 && ++since_restore == restore_every) {
      state.PauseTiming();
      full.Restore();
      b.PhysicsUpdate(full.dt());
      since_restore = 0;
      state.ResumeTiming();
    }
  }
  state.counters["particles"] = in_play;
  // Touching pairs per pass over one cycle of the timed pass from the snapshot (the same in
  // every run), for reading the contact pass per pair; 0 for a pass that tests no contacts.
  full.Restore();
  b.PhysicsUpdate(full.dt());
  long long touches = 0;
  const int cycle = restore_every > 0 ? restore_every : 1;
  for (int k = 0; k < cycle; ++k) {
    for (const int i : b._water._slots_in_play)
      b._water._contact_scratch.touches[static_cast<std::size_t>(i)] = 0;
    pass(b, full.dt());
    for (const int i : b._water._slots_in_play)
      touches += b._water._contact_scratch.touches[static_cast<std::size_t>(i)];
  }
  state.counters["touching_pairs"] = static_cast<double>(touches) / 2.0 / cycle;
  state.counters["ns_per_particle"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * in_play,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FixedStep(benchmark::State& state) {
  RunPass(state, [](RotatingPipes& b, float dt) { b.PhysicsUpdate(dt); });
}
BENCHMARK(BM_FixedStep)->Arg(250)->Arg(500)->Arg(1000)->Arg(1500)->Unit(benchmark::kMicrosecond);

// Args: particles, threads.
void BM_FixedStepThreads(benchmark::State& state) {
  RunPass(
      state, [](RotatingPipes& b, float dt) { b.PhysicsUpdate(dt); }, 1, 50,
      static_cast<int>(state.range(1)));
}
BENCHMARK(BM_FixedStepThreads)
    ->ArgsProduct({{250, 500, 1000, 1500}, {2, 4}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_FixedStepScattered(benchmark::State& state) {
  RunPass(
      state, [](RotatingPipes& b, float dt) { b.PhysicsUpdate(dt); }, 6);
}
BENCHMARK(BM_FixedStepScattered)->Arg(250)->Unit(benchmark::kMicrosecond);

void BM_SquareHash(benchmark::State& state) {
  RunPass(state, [](RotatingPipes& b, float dt) {
    b.RebuildSquares();
    b.ResetBallsForStep(dt);
  });
}
void BM_MembershipLists(benchmark::State& state) {
  RunPass(state, [](RotatingPipes& b, float) { b.UpdateBallGrids(); });
}
// The recount after the motion: the membership lists' moves and counts without the lists.
void BM_Recount(benchmark::State& state) {
  RunPass(state, [](RotatingPipes& b, float) { b.RecountBallGrids(); });
}
void BM_Flow(benchmark::State& state) {
  RunPass(state, [](RotatingPipes& b, float dt) { b.BFSPipes(dt); });
}
void BM_Contacts(benchmark::State& state) {
  RunPass(state, [](RotatingPipes& b, float dt) {
    b.RebuildSquares();
    b.BallToBallCollision(dt);
  });
}
void BM_Motion(benchmark::State& state) {
  RunPass(state, [](RotatingPipes& b, float dt) { b.BallPhysicsUpdate(dt); });
}
void BM_Walls(benchmark::State& state) {
  RunPass(state, [](RotatingPipes& b, float dt) { b.BallToPipeCollision(dt); });
}
void BM_WallsThreads(benchmark::State& state) {
  RunPass(
      state, [](RotatingPipes& b, float dt) { b.BallToPipeCollision(dt); }, 1, 50,
      static_cast<int>(state.range(1)));
}
void BM_ContactsThreads(benchmark::State& state) {
  RunPass(
      state,
      [](RotatingPipes& b, float dt) {
        b.RebuildSquares();
        b.BallToBallCollision(dt);
      },
      1, 50, static_cast<int>(state.range(1)));
}
void BM_WinCheck(benchmark::State& state) {
  RunPass(
      state, [](RotatingPipes& b, float) { b.CheckLevelWin(); }, 1, 0);
}
// The step with its profile on; the counters are each pass's mean time over the timed steps.
void BM_StepProfile(benchmark::State& state) {
  FullBoard full(static_cast<int>(state.range(0)));
  if (!full.error().empty()) {
    state.SkipWithError(full.error().c_str());
    return;
  }
  RotatingPipes& b = full.board();
  b._profile_steps = true;
  StepProfile sum;
  long long steps = 0;
  int since_restore = 0;
  for (auto _ : state) {
    b.PhysicsUpdate(full.dt());
    sum += b._step_profile;
    ++steps;
    if (++since_restore == 50) {
      state.PauseTiming();
      full.Restore();
      b.PhysicsUpdate(full.dt());
      since_restore = 0;
      state.ResumeTiming();
    }
  }
  b._profile_steps = false;
  const double n = steps > 0 ? static_cast<double>(steps) : 1.0;
  state.counters["step_us"] = sum.step / n;
  for (int k = 0; k < StepProfile::kPasses; ++k) {
    const float pass = sum.*StepProfile::kFields[static_cast<std::size_t>(k)];
    const std::string name = StepProfile::kNames[static_cast<std::size_t>(k)];
    state.counters[name + "_us"] = pass / n;
    state.counters[name + "_share"] = sum.step > 0 ? pass / sum.step : 0.0;
  }
}
BENCHMARK(BM_StepProfile)->Arg(250)->Arg(500)->Arg(1000)->Arg(1500)->Unit(benchmark::kMicrosecond);

// The particles in play at the start of one step, as a contact search reads them.
struct FloorWater {
  std::vector<float> x, y, radius;
};

// The floor: the particles sorted into a square hash of their own (counted, summed and placed,
// without branches), and the distance test of every candidate pair four at a time, each pair
// once. Touching pairs are counted so the work cannot be optimised away.
class FloorSearch {
 public:
  typedef float F4 __attribute__((vector_size(16)));
  typedef std::int32_t I4 __attribute__((vector_size(16)));

  FloorSearch(int width, int height, int most)
      : width_(width),
        height_(height),
        start_(static_cast<std::size_t>(width * height + 1), 0),
        square_(static_cast<std::size_t>(most)),
        x_(static_cast<std::size_t>(most) + 4),
        y_(x_.size()),
        radius_(x_.size()) {}

  int Run(const FloorWater& w) {
    const int n = static_cast<int>(w.x.size());
    const float half_x = RotatingPipes::SQUARES_LENGTH_X * 0.5f;
    const float half_y = RotatingPipes::SQUARES_LENGTH_Y * 0.5f;
    int low = width_ * height_, high = 0;
    for (int i = 0; i < n; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      const int q = RotatingPipes::SquareIndex(w.x[k], half_x, width_) * height_ +
                    RotatingPipes::SquareIndex(w.y[k], half_y, height_);
      square_[k] = q;
      ++start_[static_cast<std::size_t>(q) + 1];
      low = std::min(low, q);
      high = std::max(high, q);
    }
    // Starts from the lowest square used to a column past the highest, where the runs end.
    const int first = std::max(low - height_ - 1, 0);
    const int last = std::min(high + height_ + 2, width_ * height_);
    for (int q = first + 1; q <= last; ++q)
      start_[static_cast<std::size_t>(q)] += start_[static_cast<std::size_t>(q) - 1];
    for (int i = 0; i < n; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      const std::size_t e =
          static_cast<std::size_t>(start_[static_cast<std::size_t>(square_[k])]++);
      x_[e] = w.x[k];
      y_[e] = w.y[k];
      radius_[e] = w.radius[k];
    }
    // Each square's start moved onto the next one's: one square back is the start again.
    int touching = 0;
    const I4 lanes = {0, 1, 2, 3};
    for (int e = 0; e < n; ++e) {
      const std::size_t k = static_cast<std::size_t>(e);
      const F4 xi = {x_[k], x_[k], x_[k], x_[k]}, yi = {y_[k], y_[k], y_[k], y_[k]};
      const float reach = 4.0f * radius_[k];
      const F4 reach4 = {reach, reach, reach, reach};
      const int q = SquareOf(x_[k], y_[k]);
      const int c = q / height_, r = q % height_;
      const int r0 = std::max(r - 1, 0), r1 = std::min(r + 1, height_ - 1);
      for (int cc = std::max(c - 1, 0); cc <= std::min(c + 1, width_ - 1); ++cc) {
        const int from = StartOf(cc * height_ + r0), to = StartOf(cc * height_ + r1 + 1);
        for (int j = from; j < to; j += 4) {
          const std::size_t jk = static_cast<std::size_t>(j);
          F4 ox, oy, orad;
          std::memcpy(&ox, &x_[jk], sizeof ox);
          std::memcpy(&oy, &y_[jk], sizeof oy);
          std::memcpy(&orad, &radius_[jk], sizeof orad);
          const F4 dx = ox - xi, dy = oy - yi;
          const I4 index = lanes + j;
          const I4 hit = (dx * dx + dy * dy < reach4 * orad) & (index > e) & (index < to);
          touching -= hit[0] + hit[1] + hit[2] + hit[3];
        }
      }
    }
    for (int q = first; q <= last; ++q) start_[static_cast<std::size_t>(q)] = 0;
    return touching;
  }

 private:
  int SquareOf(float x, float y) const {
    return RotatingPipes::SquareIndex(x, RotatingPipes::SQUARES_LENGTH_X * 0.5f, width_) * height_ +
           RotatingPipes::SquareIndex(y, RotatingPipes::SQUARES_LENGTH_Y * 0.5f, height_);
  }
  // The first entry of square q (its start was moved onto the next square's while placing).
  int StartOf(int q) const { return q == 0 ? 0 : start_[static_cast<std::size_t>(q) - 1]; }

  int width_, height_;
  std::vector<int> start_, square_;
  std::vector<float> x_, y_, radius_;
};

void BM_Floor(benchmark::State& state) {
  FullBoard full(static_cast<int>(state.range(0)));
  if (!full.error().empty()) {
    state.SkipWithError(full.error().c_str());
    return;
  }
  RotatingPipes& b = full.board();
  // The water at the start of each step of one cycle, as BM_FixedStep's steps meet it.
  constexpr int kCycle = 50;
  std::vector<FloorWater> waters(kCycle);
  full.Restore();
  b.PhysicsUpdate(full.dt());
  for (FloorWater& w : waters) {
    for (const int i : b._water._slots_in_play) {
      const Ball& ball = b._water._balls[static_cast<std::size_t>(i)];
      if (!ball._enabled) continue;
      w.x.push_back(ball._position.x);
      w.y.push_back(ball._position.y);
      w.radius.push_back(ball._radius);
    }
    b.PhysicsUpdate(full.dt());
  }
  FloorSearch search(b._water._squares_width, b._water._squares_height, b.MAX_BALLS);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(search.Run(waters[next]));
    next = next + 1 == waters.size() ? 0 : next + 1;
  }
  long long touching = 0;
  for (const FloorWater& w : waters) touching += search.Run(w);
  state.counters["particles"] = static_cast<double>(waters[0].x.size());
  state.counters["touching_pairs"] = static_cast<double>(touching) / kCycle;
}
BENCHMARK(BM_Floor)->Arg(250)->Arg(500)->Arg(1000)->Arg(1500)->Unit(benchmark::kMicrosecond);

// The frame's side: what each rendered frame copies of the particles for drawing.
void BM_FrameCopy(benchmark::State& state) {
  RunPass(state, [](RotatingPipes& b, float) { b.FrameUpdate(); });
}
BENCHMARK(BM_FrameCopy)->Arg(1500)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_SquareHash)->Arg(250)->Arg(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MembershipLists)->Arg(250)->Arg(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Recount)->Arg(250)->Arg(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Flow)->Arg(250)->Arg(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Contacts)->Arg(250)->Arg(500)->Arg(1000)->Arg(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Motion)->Arg(250)->Arg(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Walls)->Arg(250)->Arg(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WinCheck)->Arg(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WallsThreads)
    ->ArgsProduct({{250, 500, 1500}, {1, 2, 4}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContactsThreads)
    ->ArgsProduct({{250, 500, 1500}, {1, 2, 4}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace aquaturn

BENCHMARK_MAIN();
