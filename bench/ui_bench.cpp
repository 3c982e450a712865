// CPU cost of the interface each frame: the layout, the pointer events and the batch the
// interface renderer sends, with the settings panel shut and open.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "build_font.h"
#include "engine/input.h"
#include "engine/pointer_events.h"
#include "game/gameplay.h"
#include "game/interface_scene.h"
#include "platform/headless/headless_game.h"
#include "render/ui_renderer.h"
#include "shipped_data.h"

namespace aquaturn {
namespace {

void BM_InterfaceFrame(benchmark::State& state) {
  const bool panel_open = state.range(0) != 0;
  GameDataResult loaded = aquaturn::test::LoadShippedData();
  std::string error;
  auto font = render::FontAtlas::Parse(aquaturn::test::BuildFontBytes(), "", &error);
  if (!loaded.data || !font) {
    state.SkipWithError((loaded.error + error).c_str());
    return;
  }
  HeadlessGame::Options options;
  auto game = HeadlessGame::Create(*loaded.data, options);
  game->Start();
  game->Frame();
  if (panel_open) Gameplay::_gameplay->OpenSettings(true);
  game->Frame();
  engine::Scene& scene = game->engine().scene();
  auto* layout = scene.Find("Canvas")->GetComponent<InterfaceLayout>();
  auto* events = scene.Find("EventSystem")->GetComponent<engine::EventSystem>();
  // A finger held on a control and moving, so the pointer events have work every frame.
  engine::Input::TouchDown(3, {540, 60});
  render::UiBatch batch;
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 20;  // pixels, back and forth over the control
    engine::Input::TouchMove(3, {540.0f + static_cast<float>(step), 60});
    layout->LayOut();
    events->Process();
    render::BuildUiBatch(scene, *font, 3, 0, &batch);
    benchmark::DoNotOptimize(batch.vertices().data());
  }
  state.counters["vertices"] = static_cast<double>(batch.vertices().size());
}
BENCHMARK(BM_InterfaceFrame)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"panel_open"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace aquaturn
