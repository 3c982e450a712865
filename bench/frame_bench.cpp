// Cost of one rendered frame on a full board: filling the render list and laying it out as
// the renderer's vertex batches (the CPU work of a frame), and the whole draw on this
// machine's GPU driver, beside the fixed step of step_bench.cpp.
//
// The board is the step benchmark's: 6 x 7 cells of sources, three-way junctions and bowls
// in one wet network, with N particles in its channels and emission switched off.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "game/full_board_layout.h"
#include "game/gameplay.h"
#include "game/rotating_pipes.h"
#include "platform/headless/egl_context.h"
#include "platform/headless/headless_game.h"
#include "render/frame.h"
#include "render/renderer.h"

namespace aquaturn {
namespace {

// The full board with `particles` in play after a short warm-up, one frame run so that every
// piece, cover, gauge and particle is in the render list.
std::unique_ptr<HeadlessGame> FullBoard(int particles, std::string* error) {
  GameDataResult loaded =
      LoadGameData({std::string(AQUATURN_SOURCE_DIR) + "/data",
                    std::string(AQUATURN_SOURCE_DIR) + "/data/levels", AQUATURN_MASKS_DIR});
  if (!loaded.data) {
    *error = loaded.error;
    return nullptr;
  }
  GameData data = std::move(*loaded.data);
  data.layouts.clear();
  LayoutReadResult layout = ParseLevelLayout(FullBoardLayout(), "full board");
  if (!layout.layout) {
    *error = layout.error;
    return nullptr;
  }
  data.layouts[1] = *layout.layout;
  data.tuning.ADD_BALLS_DELAY_SECONDS = 1e9f;
  data.tuning._pipe_type_ball_count[1] = 120;
  auto game = HeadlessGame::Create(data, {});
  game->Start();
  RotatingPipes& b = *RotatingPipes::_rotating_pipes;
  engine::Random::InitState(7);
  for (int i = 0; i < particles; ++i) {
    Grid g{i % 6, (i / 6) % 7, 0};
    engine::Vec2 p = b.GridCenterPosition(g) + engine::Vec2{engine::Random::Range(-1.2f, 1.2f),
                                                            engine::Random::Range(-0.25f, 0.25f)};
    int slot = b.AddBall({p.x, p.y, 0}, {engine::Random::Range(-1.0f, 1.0f), 0}, 1 + i % 2);
    if (slot < 0) break;
    b._water._balls[static_cast<std::size_t>(slot)]._grid = g;
  }
  for (int i = 0; i < 20; ++i) b.PhysicsUpdate(0.02f);
  game->Frame();
  return game;
}

void Report(benchmark::State& state) {
  const RotatingPipes& b = *RotatingPipes::_rotating_pipes;
  state.counters["particles"] = b._water._number_of_enabled_balls;
}

// The CPU side of a frame: the board fills the render list, the renderer lays it out as its
// three vertex batches (the water as field sprites for the water camera's texture).
void BM_FrameBuild(benchmark::State& state) {
  std::string error;
  auto game = FullBoard(static_cast<int>(state.range(0)), &error);
  if (!game) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Scene& scene = game->engine().scene();
  RotatingPipes& b = *RotatingPipes::_rotating_pipes;
  engine::GameObject* camera = scene.Find("Main Camera");
  const render::View view{camera->WorldPosition(),
                          camera->GetComponent<engine::Camera>()->field_of_view};
  render::Frame frame;
  std::size_t vertices = 0;
  for (auto _ : state) {
    scene.render_list().Clear();
    b.DrawBoard(scene.render_list());
    render::BuildFrame(scene.render_list(), view, 1080, 1920, &frame);
    render::BuildWater(scene.render_list(), true, &frame);
    vertices = frame.under.size() + frame.water.size() + frame.over.size();
    benchmark::DoNotOptimize(frame.water.data());
  }
  Report(state);
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_FrameBuild)->Arg(250)->Arg(1500)->Unit(benchmark::kMicrosecond);

// The whole frame through OpenGL ES, finished: on these machines Mesa's llvmpipe rasterises
// on the CPU, so this is an upper bound far above what a phone's GPU takes.
void BM_FrameDraw(benchmark::State& state) {
  std::string error;
  constexpr int kWidth = 540, kHeight = 960;
  auto gl = HeadlessGl::Create(kWidth, kHeight, &error);
  if (!gl) {
    state.SkipWithError(("no off-screen OpenGL ES: " + error).c_str());
    return;
  }
  auto renderer = std::make_unique<render::Renderer>();
  if (!renderer->Init(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto game = FullBoard(static_cast<int>(state.range(0)), &error);
  if (!game) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Device::SetScreenSize(kWidth, kHeight);
  game->Frame();  // the water camera makes its texture at the picture's size
  RotatingPipes& b = *RotatingPipes::_rotating_pipes;
  engine::Scene& scene = game->engine().scene();
  for (auto _ : state) {
    scene.render_list().Clear();
    b.DrawBoard(scene.render_list());
    gl->BindTarget();
    renderer->Draw(scene, kWidth, kHeight);
    glFinish();
  }
  Report(state);
  game.reset();
  renderer.reset();
}
BENCHMARK(BM_FrameDraw)->Arg(250)->Arg(1500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace aquaturn
