// Cost of undo on the full board with 1500 particles (the largest water there is): keeping a
// snapshot (what the step of every tap adds) and putting one back (an undo).
//
// The board is step_bench's full board: 6 x 7 cells, one wet network, the particles placed in
// the channels and stepped 20 times. BM_UndoKeep times UndoHistory::Keep into a snapshot made
// ready beforehand (outside the timing, as the frame before a tap does); BM_UndoRestore times
// UndoHistory::Undo of such a snapshot. The counter `snapshot_kB` is what one snapshot holds.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "full_board_game.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "game/undo.h"
#include "platform/headless/headless_game.h"

namespace aquaturn {
namespace {

// Times `timed` on the full board's undo history, each time after `prepare` (outside the
// timing); both are handed the history and the board.
template <class Prepare, class Timed>
void TimeUndo(benchmark::State& state, Prepare prepare, Timed timed) {
  std::string error;
  auto game = FullBoardGame(static_cast<int>(state.range(0)), &error);
  if (!game) return state.SkipWithError(error.c_str());
  RotatingPipes& b = *RotatingPipes::_rotating_pipes;
  UndoHistory& undo = *UndoHistory::_undo;
  for (auto _ : state) {
    state.PauseTiming();
    prepare(undo, b);
    state.ResumeTiming();
    benchmark::DoNotOptimize(timed(undo, b));
  }
  state.counters["particles"] = b._water._number_of_enabled_balls;
  // What one snapshot holds, where one is still kept (an undo has used its own).
  if (undo.SnapshotBytes() > 0) {
    state.counters["snapshot_kB"] = static_cast<double>(undo.SnapshotBytes()) / 1024.0;
  }
}

void BM_UndoKeep(benchmark::State& state) {
  TimeUndo(
      state,
      [](UndoHistory& undo, RotatingPipes&) {
        undo.Clear();
        undo.Update();
      },
      [](UndoHistory& undo, RotatingPipes& b) { return undo.Keep(b, 1); });
}

void BM_UndoRestore(benchmark::State& state) {
  TimeUndo(
      state,
      [](UndoHistory& undo, RotatingPipes& b) {
        undo.Update();
        undo.Keep(b, 1);
      },
      [](UndoHistory& undo, RotatingPipes& b) { return undo.Undo(b); });
}

BENCHMARK(BM_UndoKeep)->Arg(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRestore)->Arg(1500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace aquaturn
