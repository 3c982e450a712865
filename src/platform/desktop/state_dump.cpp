// Writing the desktop state file.
#include "platform/desktop/state_dump.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/json_text.h"
#include "engine/log.h"
#include "engine/time.h"
#include "game/game_state.h"
#include "game/level_editor_panel.h"
#include "platform/common/game_state_json.h"
#include "platform/common/replace_file.h"

namespace aquaturn::desktop {

// Gathers the game's state, the window's sizes and, while it is open, the level editor's board
// into one JSON object, then replaces the file at `path` with it. The two place functions turn
// screen pixels into window points and are handed to GameStateJson, whose fields are merged over
// those set before it. Fields assigned after that merge therefore have the last word. A failed
// write is logged and returned as false.
bool WriteStateDump(const std::string& path, engine::Engine& engine, const WindowFacts& window) {
  const GameStateView view = QueryGameState(engine);
  // Window points from the top left, for the tests that click what they read.
  const bool sized = window.drawable_width > 0 && window.drawable_height > 0;
  // Window points per drawable pixel, divided as doubles to keep the fraction: a 360 x 640 window
  // with a 720 x 1280 drawable gives 0.5 for both.
  const double sx = sized ? static_cast<double>(window.window_width) / window.drawable_width : 0;
  const double sy = sized ? static_cast<double>(window.window_height) / window.drawable_height : 0;
  platform::StateJsonPlaces places;
  places.point_key = "window";
  if (sized) {
    places.point = [&](engine::Vec2 s) {
      // Screen y grows upwards and window y downwards, hence the subtraction: with the scale 0.5
      // and height 1280, pixel (200, 1080) becomes point (100, 100).
      return nlohmann::json{std::lround(s.x * sx),
                            std::lround((window.drawable_height - s.y) * sy)};
    };
  }
  places.control = [&](const engine::Rect& r) {
    // Unlike the point function, this one is set even without a drawable size, and then answers
    // null.
    if (!sized) return nlohmann::json();
    return nlohmann::json{std::lround((r.x + r.width / 2) * sx),
                          std::lround((window.drawable_height - (r.y + r.height / 2)) * sy)};
  };
  nlohmann::json state;
  // Stays null unless the editor is open, which later decides whether the state gets an "editor"
  // key.
  nlohmann::json editor;
  {
    // The static calls below, such as Time::frameCount, read the current context, so this engine's
    // must be current for the block.
    engine::Context::Scope in(engine.context());
    state["frames"] = engine::Time::frameCount();
    state["screen"] = {engine::Device::info().screen_width, engine::Device::info().screen_height};
    // The level editor's board and what its screen says, while it is open.
    if (const LevelEditorPanel* panel = LevelEditorPanel::_editor_panel;
        panel && panel->is_open()) {
      const LevelEditor& board = panel->editor();
      editor["grid"] = {board.columns(), board.rows()};
      editor["tool"] = panel->tool();
      // Made an array explicitly, because a default json value is null and an empty board would be
      // written as null instead of [].
      nlohmann::json pieces = nlohmann::json::array();
      for (int r = 0; r < board.rows(); ++r) {
        for (int c = 0; c < board.columns(); ++c) {
          if (auto p = board.At(c, r)) {
            pieces.push_back({{"cell", {c, r}},
                              {"type", p->type},
                              {"direction", p->direction},
                              {"kind", p->kind}});
          }
        }
      }
      editor["pieces"] = pieces;
      nlohmann::json notes = nlohmann::json::array();
      for (const EditorNote& n : panel->notes())
        notes.push_back({{"cell", {n.column, n.row}}, {"text", n.text}});
      editor["notes"] = notes;
      editor["verdict"] = panel->verdict_text();
      editor["status"] = panel->status();
    }
  }
  state["fixed_steps"] = engine.fixed_steps();
  state["window"] = {window.window_width, window.window_height};
  state["drawable"] = {window.drawable_width, window.drawable_height};
  state["debug_overlay"] = window.debug_overlay;
  state["paused"] = window.paused;
  if (window.dev_panel) state["dev_panel"] = *window.dev_panel;
  // update overwrites keys that are already present, so the language and win_status below must be
  // set after it.
  state.update(platform::GameStateJson(view, places));
  // This file's own meanings of two fields: the language chosen, and the status as a number.
  state["language"] = view.translation.value_or(view.language);
  state["win_status"] = static_cast<int>(view.win_status);
  // Without a board, readers still find an empty list under "pieces".
  if (!view.has_board) state["pieces"] = nlohmann::json::array();
  if (!editor.is_null()) state["editor"] = editor;

  // Written every ten frames for the tests that read it: replaced whole, not synced to the disk.
  if (std::string why;
      !platform::ReplaceFile(path, engine::JsonDump(state, 1) + "\n", &why, false)) {
    engine::Log::Error("State file " + path + " cannot be written: " + why);
    return false;
  }
  return true;
}

}  // namespace aquaturn::desktop
