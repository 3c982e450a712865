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
#include "full_board_game.h"
#include "game/board/rotating_pipes.h"
#include "game/gameplay.h"
#include "platform/headless/egl_context.h"
#include "platform/headless/headless_game.h"
#include "render/frame.h"
#include "render/frame_counts.h"
#include "render/renderer.h"

namespace aquaturn {
namespace {

// The full board with `particles` in play after a short warm-up, one frame run so that every
// piece, cover, gauge and particle is in the render list. `graphics`: the renderer the water
// camera's cut-out pass goes through (none: the frame is counted without it).
std::unique_ptr<HeadlessGame> FullBoard(int particles, std::string* error,
                                        engine::GraphicsDevice* graphics = nullptr) {
  HeadlessGame::Options options;
  options.graphics = graphics;
  auto game = FullBoardGame(particles, error, options);
  if (game) game->Frame();
  return game;
}

void Report(benchmark::State& state) {
  const RotatingPipes& b = *RotatingPipes::_rotating_pipes;
  state.counters["particles"] = b._water._number_of_enabled_balls;
}

// The full board drawn through OpenGL ES into an off-screen picture of `width` x `height`
// pixels. Members end in reverse: the game, then the renderer, then the context.
class DrawnBoard {
 public:
  DrawnBoard(int particles, int width, int height) : width_(width), height_(height) {
    gl_ = HeadlessGl::Create(width, height, &error_);
    if (!gl_) {
      error_ = "no off-screen OpenGL ES: " + error_;
      return;
    }
    renderer_ = std::make_unique<render::Renderer>();
    if (!renderer_->Init(&error_)) return;
    game_ = FullBoard(particles, &error_, renderer_.get());
    if (game_) engine::Device::SetScreenSize(width, height);
  }
  bool ready() const { return game_ != nullptr; }
  const std::string& error() const { return error_; }
  HeadlessGame& game() { return *game_; }
  const render::Renderer& renderer() const { return *renderer_; }
  // The board into the render list and the whole picture drawn, finished.
  void Draw() {
    engine::Scene& scene = game_->engine().scene();
    scene.render_list().Clear();
    RotatingPipes::_rotating_pipes->DrawBoard(scene.render_list());
    gl_->BindTarget();
    renderer_->Draw(scene, width_, height_);
    glFinish();
  }

 private:
  int width_, height_;
  std::string error_;
  std::unique_ptr<HeadlessGl> gl_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<HeadlessGame> game_;
};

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
  DrawnBoard board(static_cast<int>(state.range(0)), 540, 960);
  if (!board.ready()) return state.SkipWithError(board.error().c_str());
  board.game().Frame();  // the water camera makes its texture at the picture's size
  for (auto _ : state) board.Draw();
  Report(state);
}
BENCHMARK(BM_FrameDraw)->Arg(250)->Arg(1500)->Unit(benchmark::kMicrosecond);

// One frame at a phone's size (390 x 844 points at 3 pixels a point), counted: what a phone's
// GPU would be asked to do (frame_counts.h), against the budget in docs/performance.md. The
// counts are of the last of 120 frames, the water camera's rebuilds over all of them; the
// pixels are what each batch's triangles cover (a sprite over another counts twice).
void BM_FramePhone(benchmark::State& state) {
  constexpr int kWidth = 390 * 3, kHeight = 844 * 3;
  DrawnBoard board(static_cast<int>(state.range(0)), kWidth, kHeight);
  if (!board.ready()) return state.SkipWithError(board.error().c_str());
  int rebuilds = 0;
  auto frame = [&] {
    board.game().Frame();  // the water camera checks the screen's size
    board.Draw();
    rebuilds += board.renderer().counts().target_rebuilds;
  };
  for (int i = 0; i < 120; ++i) frame();
  for (auto _ : state) frame();
  const render::FrameCounts& c = board.renderer().counts();
  const render::Frame& f = board.renderer().frame();
  auto pixels = [&](const std::vector<render::Vertex>& v) {
    return render::CoveredPixels(v, f.view_projection, kWidth, kHeight);
  };
  const double screen = static_cast<double>(kWidth) * kHeight;
  const double under = pixels(f.under), channels = pixels(f.channels), over = pixels(f.over);
  // The water's sprites are shaded into the water texture, at its own size.
  const render::WaterSize water_size = render::WaterTextureSize(kWidth, kHeight);
  const double water =
      render::CoveredPixels(f.water, f.view_projection, water_size.width, water_size.height);
  // A full-screen pass shades the whole picture once (clears are not shaded: a tiled GPU starts
  // its tiles cleared); the cut-out shades the channels' insides (where two of their triangles
  // overlap the depth test stops the second, counted all the same).
  const double passes = static_cast<double>(c.full_screen_passes) * screen;
  const double cut_out = channels * c.cut_out_passes;
  // The water texture (half floats, four channels) and its depth, written out by the water
  // pass, the colour read back by the cut-out: bytes through memory besides the screen's.
  const double texels = static_cast<double>(water_size.width) * water_size.height;
  state.counters["water_texture_px"] = texels;
  state.counters["water_texture_bytes"] = texels * (8 + 2 + 8);
  Report(state);
  state.counters["draw_calls"] = c.draw_calls;
  state.counters["vertices"] = static_cast<double>(c.vertices);
  state.counters["buffer_bytes"] = static_cast<double>(c.buffer_bytes);
  state.counters["texture_uploads"] = c.texture_uploads;
  state.counters["texture_bytes"] = static_cast<double>(c.texture_bytes);
  state.counters["clears"] = c.clears;
  state.counters["full_screen_passes"] = c.full_screen_passes;
  state.counters["cut_out_passes"] = c.cut_out_passes;
  state.counters["rebuilds_in_120"] = rebuilds;
  state.counters["px_under"] = under;
  state.counters["px_water"] = water;
  state.counters["px_cut_out"] = cut_out;
  state.counters["px_over"] = over;
  state.counters["px_passes"] = passes;
  state.counters["screens_shaded"] = (under + water + cut_out + over + passes) / screen;
}
BENCHMARK(BM_FramePhone)->Arg(1500)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace aquaturn
