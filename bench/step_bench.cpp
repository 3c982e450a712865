// Cost of one fixed step of the water simulation, and of each of its passes, on a full board.
//
// The board: 6 x 7 cells, five sources and nine bowls joined by three-way junctions into one
// wet network, with N particles placed in the channels (every particle in a pipe, contacts
// everywhere). Emission is switched off and the bowls are too big to fill, so the particle
// count stays N and the level is never won; the particle state is restored from a snapshot every 50 steps (outside the timing)
// so the water never settles into a cheaper state.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/random.h"
#include "game/rotating_pipes.h"
#include "platform/headless/headless_game.h"

namespace aquaturn {
namespace {

std::string FullBoardLayout() {
  std::string pieces;
  auto add = [&pieces](int type, int column, int row, int degrees, int kind = -1) {
    float x = -6.25f + 2.5f * static_cast<float>(column), y = -7.5f + 2.5f * static_cast<float>(row);
    if (!pieces.empty()) pieces += ", ";
    pieces += "{\"type\": " + std::to_string(type) + ", \"x\": " + std::to_string(x) +
              ", \"y\": " + std::to_string(y) + ", \"rotation\": " + std::to_string(degrees);
    if (kind >= 0) pieces += ", \"kind\": " + std::to_string(kind);
    pieces += "}";
  };
  for (int row = 0; row < 7; ++row) {
    bool source = row != 1 && row != 5;
    if (source) {
      add(0, 0, row, 180, 1 + row % 2);  // pours right; kinds 1 and 2 mix where lanes join
    } else {
      add(1, 0, row, 180);
    }
    for (int column = 1; column <= 4; ++column) add(7, column, row, row % 2 == 0 ? 270 : 90);
    add(1, 5, row, 0);
  }
  return "{\"pieces\": [" + pieces + "]}";
}

class FullBoard {
 public:
  explicit FullBoard(int particles) {
    GameDataResult loaded = LoadGameData({std::string(AQUATURN_SOURCE_DIR) + "/data",
                                          std::string(AQUATURN_SOURCE_DIR) + "/data/levels",
                                          AQUATURN_MASKS_DIR});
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
    game_ = HeadlessGame::Create(data, {});
    game_->Start();
    RotatingPipes& b = board();
    engine::Random::InitState(7);
    for (int i = 0; i < particles; ++i) {
      int column = i % 6, row = (i / 6) % 7;
      Grid g{column, row, 0};
      engine::Vec2 c = b.GridCenterPosition(g);
      engine::Vec2 p = c + engine::Vec2{engine::Random::Range(-1.2f, 1.2f), engine::Random::Range(-0.25f, 0.25f)};
      int slot = b.AddBall({p.x, p.y, 0}, {engine::Random::Range(-1.0f, 1.0f), 0}, 1 + i % 2);
      if (slot < 0) break;
      b._balls[static_cast<std::size_t>(slot)]._grid = g;
    }
    for (int i = 0; i < 20; ++i) b.PhysicsUpdate(dt());
    snapshot_ = b._balls;
    game_->log().Clear();
  }

  const std::string& error() const { return error_; }
  RotatingPipes& board() { return *RotatingPipes::_rotating_pipes; }
  float dt() const { return 0.02f; }
  // Puts the particles back as they were after the warm-up.
  void Restore() {
    board()._balls = snapshot_;
    game_->log().Clear();
  }

 private:
  std::unique_ptr<HeadlessGame> game_;
  std::vector<Ball> snapshot_;
  std::string error_;
};

template <class Pass>
void RunPass(benchmark::State& state, Pass pass) {
  FullBoard full(static_cast<int>(state.range(0)));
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
    if (++since_restore == 50) {
      state.PauseTiming();
      full.Restore();
      b.PhysicsUpdate(full.dt());
      since_restore = 0;
      state.ResumeTiming();
    }
  }
  state.counters["particles"] = in_play;
  state.counters["ns_per_particle"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * in_play,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FixedStep(benchmark::State& state) {
  RunPass(state, [](RotatingPipes& b, float dt) { b.PhysicsUpdate(dt); });
}
BENCHMARK(BM_FixedStep)->Arg(250)->Arg(500)->Arg(1000)->Arg(1500)->Unit(benchmark::kMicrosecond);

void BM_SquareHash(benchmark::State& state) {
  RunPass(state, [](RotatingPipes& b, float dt) {
    b.RebuildSquares();
    b.ResetBallsForStep(dt);
  });
}
void BM_MembershipLists(benchmark::State& state) {
  RunPass(state, [](RotatingPipes& b, float) { b.UpdateBallGrids(); });
}
void BM_Flow(benchmark::State& state) {
  RunPass(state, [](RotatingPipes& b, float dt) { b.BFSPipes(dt); });
}
void BM_Contacts(benchmark::State& state) {
  RunPass(state, [](RotatingPipes& b, float dt) { b.BallToBallCollision(dt); });
}
void BM_Motion(benchmark::State& state) {
  RunPass(state, [](RotatingPipes& b, float dt) { b.BallPhysicsUpdate(dt); });
}
void BM_Walls(benchmark::State& state) {
  RunPass(state, [](RotatingPipes& b, float dt) { b.BallToPipeCollision(dt); });
}
void BM_WinCheck(benchmark::State& state) {
  RunPass(state, [](RotatingPipes& b, float) { b.CheckLevelWin(); });
}
BENCHMARK(BM_SquareHash)->Arg(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MembershipLists)->Arg(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Flow)->Arg(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Contacts)->Arg(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Motion)->Arg(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Walls)->Arg(1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WinCheck)->Arg(1500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace aquaturn

BENCHMARK_MAIN();
