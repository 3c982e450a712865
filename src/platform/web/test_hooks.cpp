// The test switch's window.aquaturnTest: the level, the pieces with their places on the
// screen, the settings store, frame costs, and calls into the game.
#include "platform/web/test_hooks.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/json_text.h"
#include "engine/pointer_events.h"
#include "engine/render_components.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/ui_image.h"
#include "framework/button_script.h"
#include "framework/notification_controller.h"
#include "framework/sound_blaster.h"
#include "framework/translate_script.h"
#include "framework/vibrations_control.h"
#include "game/board/level_objects.h"
#include "game/board/rotating_pipes.h"
#include "game/control_calls.h"
#include "game/game_state.h"
#include "game/gameplay.h"
#include "game/hint.h"
#include "game/level_map.h"
#include "game/progress.h"
#include "game/undo.h"
#include "game/water/particle_digest.h"
#include "platform/common/full_board.h"
#include "platform/common/game_state_json.h"
#include "platform/web/web_draw.h"
#include "platform/web/web_game.h"
#include "platform/web/web_page.h"

namespace aquaturn::web {
namespace {

// Which of the two builds this is, as compiled (the page's choice is window.aquaturnBuild).
#if defined(__wasm_simd128__)
constexpr const char* kBuild = "simd";
#else
constexpr const char* kBuild = "plain";
#endif

std::optional<GameData> g_data;
int g_last_notification = 0;                 // the id the last test send was given
platform::WaterSnapshot g_full_board_water;  // the full board's water after its warm-up

// clang-format off
EM_JS(void, SetUpTestObject, (), {
  window.aquaturnTest = {
    state: null,
    frameCosts: [],
    call: (name, argument) => Module.ccall("aquaturn_test_call", "number", ["string", "string"],
                                           [name, String(argument === undefined ? "" : argument)]),
  };
});
// clang-format on

// clang-format off
EM_JS(void, PublishTestState, (const char* json, double cost_ms, int steps), {
  const t = window.aquaturnTest;
  t.state = JSON.parse(UTF8ToString(json));
  if (!t.firstFrameMs) t.firstFrameMs = performance.now();  // since the navigation began
  t.frameCosts.push([ cost_ms, steps ]);
  if (t.frameCosts.length > 100000) t.frameCosts.splice(0, 50000);
});
// clang-format on

// Restarts on the full board with `particles` in its channels, the store in memory.
bool StartFullBoard(int particles) {
  if (!g_data) return false;
  GameData data = *g_data;
  std::string error;
  if (!platform::UseFullBoard(&data, &error)) return false;
  WebGame::Start(data, std::make_unique<engine::MemorySettingsStore>());
  RotatingPipes* b = RotatingPipes::_rotating_pipes;
  if (!b) return false;
  platform::FillFullBoard(*b, particles);
  g_full_board_water = platform::WaterSnapshot(*b);
  return true;
}

// Median time of one fixed step on the full board, in nanoseconds, over `blocks` blocks of 50
// steps; the particles are put back after each block so the water never settles.
int TimeFullBoardSteps(int blocks) {
  RotatingPipes* b = RotatingPipes::_rotating_pipes;
  if (!b || g_full_board_water.empty() || blocks <= 0) return 0;
  std::vector<double> per_step;
  for (int k = 0; k < blocks; ++k) {
    g_full_board_water.Restore(*b);
    b->PhysicsUpdate(0.02f);
    double start = emscripten_get_now();
    for (int i = 0; i < 50; ++i) b->PhysicsUpdate(0.02f);
    per_step.push_back((emscripten_get_now() - start) / 50.0);
  }
  std::sort(per_step.begin(), per_step.end());
  return static_cast<int>(per_step[per_step.size() / 2] * 1e6);
}

// Median time of keeping a snapshot (what a tap's step adds) and putting it back (an undo), one
// after the other, on the board as it is (the full board after FullBoard), in nanoseconds:
// `blocks` blocks of 50 pairs each (the browser's clock is too coarse for one).
int TimeUndo(int blocks) {
  RotatingPipes* b = RotatingPipes::_rotating_pipes;
  UndoHistory* undo = UndoHistory::_undo;
  if (!b || !undo || blocks <= 0) return 0;
  undo->Update();  // snapshots made ready, as the frame before a tap does
  std::vector<double> per_pair;
  for (int k = 0; k < blocks; ++k) {
    const double start = emscripten_get_now();
    for (int i = 0; i < 50; ++i) {
      if (!undo->Keep(*b, Gameplay::_gameplay->fixed_steps())) return 0;
      undo->Undo(*b);
    }
    per_pair.push_back((emscripten_get_now() - start) / 50.0);
  }
  std::sort(per_pair.begin(), per_pair.end());
  return static_cast<int>(per_pair[per_pair.size() / 2] * 1e6);
}

// Every shown interface control that takes taps, by its path under the canvas
// ("UpperUI/SettingsButton"): its rectangle in CSS pixels from the top left of the page
// ([left, top, width, height]) and its centre, where a test taps it.
nlohmann::json State(double pixel_ratio, int css_height) {
  WebGame* game = WebGame::current();
  if (!game) return nlohmann::json::object();
  // Places in CSS pixels from the top left of the page, where a test taps.
  platform::StateJsonPlaces places;
  places.point_key = "page";
  places.point = [&](engine::Vec2 s) {
    return nlohmann::json{s.x / pixel_ratio, css_height - s.y / pixel_ratio};
  };
  places.control = [&](const engine::Rect& r) {
    const double left = r.x / pixel_ratio, top = css_height - (r.y + r.height) / pixel_ratio;
    const double width = r.width / pixel_ratio, height = r.height / pixel_ratio;
    return nlohmann::json{{"page", {left, top, width, height}},
                          {"center", {left + width / 2, top + height / 2}}};
  };
  nlohmann::json s;
  s["build"] = kBuild;
  s.update(platform::GameStateJson(QueryGameState(game->engine()), places));
  // The system's theme and motion choice as the page reports them.
  s["light_theme"] = engine::Device::info().light_theme;
  s["reduced_motion"] = engine::Device::info().reduced_motion;
  s["last_notification"] = g_last_notification;
  // Whether the last frame put the water on the screen (its cut-out pass ran).
  s["cut_out_passes"] = LastFrameCounts().cut_out_passes;
  RotatingPipes* b = RotatingPipes::_rotating_pipes;
  if (b) {
    engine::Context::Scope in(game->engine().context());
    engine::Scene& scene = game->engine().scene();
    // The water bit for bit, the taps on the board, the undo history, the hint shown.
    s["water_digest"] = std::to_string(ParticleDigest(*b));
    s["taps"] = TapsOnBoard();
    s["undo_depth"] = UndoHistory::_undo ? static_cast<int>(UndoHistory::_undo->depth()) : 0;
    // The level map's page as shown: each cell's number, whether it takes a tap, its gold stars.
    engine::GameObject* map = scene.Find("Canvas/Map/Panel");
    if (map && map->active_self()) {
      nlohmann::json cells = nlohmann::json::array();
      for (int k = 0; k < LevelMap::kPerPage; ++k) {
        engine::GameObject* cell = map->Find("Card/Cell" + std::to_string(k));
        if (!cell) continue;
        int gold = 0;
        for (int star = 1; star <= 3; ++star) {
          engine::GameObject* o = cell->Find("Star" + std::to_string(star));
          if (o && o->active_self() && o->GetComponent<engine::UiImage>()->icon_color.b < 0.5f)
            ++gold;
        }
        const auto* button = cell->GetComponent<ButtonScript>();
        cells.push_back(
            {{"level", cell->Find("Number")->GetComponent<engine::TextElement>()->text},
             {"open", button && button->_interactable},
             {"par",
              LevelPars::ParOf(LevelMap::_level_map ? LevelMap::_level_map->first() + k : k + 1)},
             {"stars", gold}});
      }
      s["map"] = cells;
    }
    if (engine::GameObject* card = scene.Find("Canvas/Win/Card"); card && card->active_self()) {
      auto text = [&](const char* path) {
        return card->Find(path)->GetComponent<engine::TextElement>()->text;
      };
      s["win_card"] = {{"title", text("Title")}, {"taps", text("Taps")}};
    }
    const Hint& hint = RewardedHint::Current();
    if (hint.found) {
      nlohmann::json path = nlohmann::json::array();
      for (const HintSegment& leg : hint.path) path.push_back({leg.column, leg.row, leg.side});
      s["hint"] = {
          {"cell", {hint.column, hint.row}}, {"quarter_turns", hint.quarter_turns}, {"path", path}};
    }
  }
  return s;
}

}  // namespace

void EnableTestHooks(const GameData& data) {
  g_data = data;
  SetUpTestObject();
}

void AfterTestFrame(double cost_ms, int fixed_steps, double pixel_ratio, int css_height) {
  PublishTestState(engine::JsonDump(State(pixel_ratio, css_height)).c_str(), cost_ms, fixed_steps);
}

}  // namespace aquaturn::web

extern "C" EMSCRIPTEN_KEEPALIVE int aquaturn_test_call(const char* name, const char* argument) {
  using namespace aquaturn;
  if (!web::TestMode() || !web::WebGame::current()) return 0;
  const std::string call = name ? name : "", arg = argument ? argument : "";
  if (call == "FullBoard") return web::StartFullBoard(std::atoi(arg.c_str())) ? 1 : 0;
  if (call == "TimeFullBoardSteps") return web::TimeFullBoardSteps(std::atoi(arg.c_str()));
  if (call == "TimeUndo") return web::TimeUndo(std::atoi(arg.c_str()));
  if (NotificationController* n = NotificationController::Controller) {
    // The notification controller's calls, which no game event makes yet.
    if (call == "RequestNotifications") {
      n->RequestAuthorization();
      return 1;
    }
    if (call == "RegisterNotification") {
      n->RegisterNotification();
      return 1;
    }
    if (call == "SendNotification") {
      web::g_last_notification =
          n->SendNotification("Aquaturn", "The water is waiting", std::atoi(arg.c_str()));
      return 1;
    }
  }
  // The interface's controls, as their buttons call them.
  return CallControl(call, arg) ? 1 : 0;
}
