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
// BM_Floor is the least any contact search on this water can do: rebuild a square hash and
// test the distance of every candidate pair in the 3 x 3 squares around each particle, once
// per unordered pair, resolving nothing. Read the step and the contact pass as ratios to it.
// BM_Contacts is the contact pass with the square hash rebuilt before it, as the step does: the
// pass reads the hash, and a hash left from before the last step's motion would hand it other
// candidates than the game's. So the two do the same work, less the resolving.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/random.h"
#include "game/full_board_layout.h"
#include "game/rotating_pipes.h"
#include "platform/headless/headless_game.h"

namespace aquaturn {
namespace {

class FullBoard {
 public:
  // `spread`: particles take every spread-th slot of the pool, the others stay free.
  // `threads`: the step's loops on that many threads (1: on this one alone).
  explicit FullBoard(int particles, int spread = 1, int threads = 1) {
    GameDataResult loaded =
        LoadGameData({std::string(AQUATURN_SOURCE_DIR) + "/data",
                      std::string(AQUATURN_SOURCE_DIR) + "/data/levels", AQUATURN_MASKS_DIR});
    if (!loaded.data) {
      error_ = loaded.error;
      return;
    }
    GameData data = std::move(*loaded.data);
    data.layouts.clear();
    LayoutReadResult layout = ParseLevelLayout(FullBoardLayout(), "full board");
    if (!layout.layout) {
      error_ = layout.error;
      return;
    }
    data.layouts[1] = *layout.layout;
    data.tuning.ADD_BALLS_DELAY_SECONDS = 1e9f;
    // The game's capacities, but bowls that never fill, so the level stays in play.
    data.tuning._pipe_type_ball_count[1] = 120;
    HeadlessGame::Options options;
    options.threads = threads;
    game_ = HeadlessGame::Create(data, options);
    game_->Start();
    RotatingPipes& b = board();
    engine::Random::InitState(7);
    for (int i = 0; i < particles * spread; ++i) {
      int column = i % 6, row = (i / 6) % 7;
      Grid g{column, row, 0};
      engine::Vec2 c = b.GridCenterPosition(g);
      engine::Vec2 p = c + engine::Vec2{engine::Random::Range(-1.2f, 1.2f),
                                        engine::Random::Range(-0.25f, 0.25f)};
      int slot = b.AddBall({p.x, p.y, 0}, {engine::Random::Range(-1.0f, 1.0f), 0}, 1 + i % 2);
      if (slot < 0) break;
      b._balls[static_cast<std::size_t>(slot)]._grid = g;
      if (slot % spread != 0) b._balls[static_cast<std::size_t>(slot)].DisableBall();
    }
    for (int i = 0; i < 20; ++i) b.PhysicsUpdate(dt());
    snapshot_ = b._balls;
    squares_snapshot_ = b._squares;
    slots_snapshot_ = b._slots_in_play;
    filled_snapshot_ = b._filled_squares;
    game_->log().Clear();
  }

  const std::string& error() const { return error_; }
  RotatingPipes& board() { return *RotatingPipes::_rotating_pipes; }
  float dt() const { return 0.02f; }
  // Puts the particles, their lists and the square hash back as they were after the warm-up:
  // the next step empties the squares the snapshot's particles were entered in, so no stale
  // entry is left.
  void Restore() {
    board()._balls = snapshot_;
    board()._squares = squares_snapshot_;
    board()._slots_in_play = slots_snapshot_;
    board()._filled_squares = filled_snapshot_;
    game_->log().Clear();
  }

 private:
  std::unique_ptr<HeadlessGame> game_;
  std::vector<Ball> snapshot_;
  std::vector<Square> squares_snapshot_;
  std::vector<std::int32_t> slots_snapshot_, filled_snapshot_;
  std::string error_;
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
  int in_play = b._number_of_enabled_balls;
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
    for (const int i : b._slots_in_play)
      b._contact_scratch.touches[static_cast<std::size_t>(i)] = 0;
    pass(b, full.dt());
    for (const int i : b._slots_in_play)
      touches += b._contact_scratch.touches[static_cast<std::size_t>(i)];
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
// The floor: a square hash of its own, rebuilt from the particles, and the distance test of
// every candidate pair. Touching pairs are counted so the work cannot be optimised away.
class FloorSearch {
 public:
  explicit FloorSearch(const RotatingPipes& b)
      : width_(b._squares_width),
        height_(b._squares_height),
        count_(static_cast<std::size_t>(width_ * height_), 0),
        entries_(count_.size() * Square::MAX_BALLS),
        used_(count_.size()) {}

  int Run(const RotatingPipes& b) {
    for (int k = 0; k < number_used_; ++k)
      count_[static_cast<std::size_t>(used_[static_cast<std::size_t>(k)])] = 0;
    number_used_ = 0;
    for (int s = 0; s < b._number_of_balls; ++s) {
      const Ball& ball = b._balls[static_cast<std::size_t>(s)];
      if (!ball._enabled) continue;
      const int q = b.Square_i(ball._position.x) * height_ + b.Square_j(ball._position.y);
      int& n = count_[static_cast<std::size_t>(q)];
      if (n == 0) used_[static_cast<std::size_t>(number_used_++)] = q;
      if (n < Square::MAX_BALLS)
        entries_[static_cast<std::size_t>(q * Square::MAX_BALLS + n++)] = s;
    }
    int touching = 0;
    for (int i = 0; i < b._number_of_balls; ++i) {
      const Ball& a = b._balls[static_cast<std::size_t>(i)];
      if (!a._enabled) continue;
      const int ci = b.Square_i(a._position.x), cj = b.Square_j(a._position.y);
      for (int c = std::max(ci - 1, 0); c <= std::min(ci + 1, width_ - 1); ++c) {
        for (int r = std::max(cj - 1, 0); r <= std::min(cj + 1, height_ - 1); ++r) {
          const int q = c * height_ + r;
          const int n = count_[static_cast<std::size_t>(q)];
          for (int k = 0; k < n; ++k) {
            const int j = entries_[static_cast<std::size_t>(q * Square::MAX_BALLS + k)];
            if (j <= i) continue;
            const Ball& o = b._balls[static_cast<std::size_t>(j)];
            const float dx = o._position.x - a._position.x, dy = o._position.y - a._position.y;
            touching += dx * dx + dy * dy < 4.0f * a._radius * o._radius ? 1 : 0;
          }
        }
      }
    }
    return touching;
  }

 private:
  int width_, height_;
  std::vector<int> count_, entries_, used_;
  int number_used_ = 0;
};

void BM_Floor(benchmark::State& state) {
  FloorSearch* search = nullptr;
  std::unique_ptr<FloorSearch> owned;
  RunPass(state, [&](RotatingPipes& b, float) {
    if (!search) {
      owned = std::make_unique<FloorSearch>(b);
      search = owned.get();
    }
    benchmark::DoNotOptimize(search->Run(b));
  });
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
