// The level editor in the page: a grid drawn by taps over the game, checked live by the
// loader's own code, with the solver's verdict and the water's proof from the editor's worker.
#include "platform/web/web_editor.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "game/level_link.h"
#include "game/levels/level_editor.h"
#include "game/levels/solver.h"
#include "platform/web/web_links.h"

namespace aquaturn::web {
namespace {

using nlohmann::json;

// clang-format off
// The panel's script comes with the editor's files (editor.js), loaded when it first opens.
EM_JS(void, OpenEditorPage, (const char* state_c), {
  const state = JSON.parse(UTF8ToString(state_c));
  if (window.aquaturnEditor) {
    window.aquaturnEditor.open(state);
    return;
  }
  const script = document.createElement("script");
  script.src = "editor.js";
  script.onload = () => window.aquaturnEditor.open(state);
  script.onerror = () => console.warn("Aquaturn: the level editor could not be loaded");
  document.head.appendChild(script);
});
EM_JS(char*, ReadSavedDraft, (), {
  let text = "";
  try { text = localStorage.getItem("aquaturn.editor") || ""; } catch (e) { text = ""; }
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

EM_JS(char*, ReadEditorPageAddress, (), {
  const text = location.origin + location.pathname;
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
// clang-format on

std::optional<LevelEditor> g_editor;
std::string g_reply;

std::string Take(char* text) {
  std::string s = text ? text : "";
  std::free(text);
  return s;
}

json State() {
  const LevelEditor& e = *g_editor;
  json cells = json::array();
  for (int r = 0; r < e.rows(); ++r) {
    for (int c = 0; c < e.columns(); ++c) {
      if (auto p = e.At(c, r)) {
        cells.push_back(
            {{"column", c},
             {"row", r},
             {"type", p->type},
             {"direction", p->direction},
             {"kind", p->kind},
             {"open", {OpenSides(p->type, p->direction, 0), OpenSides(p->type, p->direction, 1)}}});
      }
    }
  }
  json notes = json::array();
  for (const EditorNote& n : e.Check()) {
    notes.push_back({{"column", n.column}, {"row", n.row}, {"text", n.text}});
  }
  return {{"columns", e.columns()},
          {"rows", e.rows()},
          {"cells", cells},
          {"notes", notes},
          {"layout", WriteLevelLayout(e.ToLayout())}};
}

const char* Reply(const json& j) {
  g_reply = j.dump();
  return g_reply.c_str();
}

// A draft the player saved, or an empty grid.
void LoadDraft() {
  const std::string saved = Take(ReadSavedDraft());
  if (!saved.empty()) {
    LayoutReadResult read = ParseLevelLayout(saved, "saved level");
    std::string error;
    if (read.layout) {
      if (auto e = LevelEditor::FromLayout(*read.layout, &error)) {
        g_editor = *e;
        return;
      }
    }
  }
  g_editor = LevelEditor(4, 5);
}

}  // namespace

void OpenEditor() {
  if (!g_editor) LoadDraft();
  OpenEditorPage(State().dump().c_str());
}

}  // namespace aquaturn::web

extern "C" EMSCRIPTEN_KEEPALIVE const char* aquaturn_editor_call(const char* action_c,
                                                                 const char* argument_c) {
  using namespace aquaturn;
  using namespace aquaturn::web;
  if (!g_editor) return Reply({{"error", "the editor is not open"}});
  const std::string action = action_c ? action_c : "";
  const std::string argument = argument_c ? argument_c : "";
  LevelEditor& e = *g_editor;
  int c = -1, r = -1;
  char tool[16] = {0};
  const bool cell = std::sscanf(argument.c_str(), "%d %d %15s", &c, &r, tool) >= 2;
  if (action == "place" && cell) {
    e.Place(c, r, std::atoi(tool));
  } else if (action == "turn" && cell) {
    e.Turn(c, r);
  } else if (action == "remove" && cell) {
    e.Remove(c, r);
  } else if (action == "kind" && cell) {
    if (auto p = e.At(c, r)) e.SetKind(c, r, (p->kind + 1) % 4);
  } else if (action == "size") {
    const int columns = e.columns() + (argument == "c+") - (argument == "c-");
    const int rows = e.rows() + (argument == "r+") - (argument == "r-");
    if (argument == "clear") {
      e.Clear();
    } else if (!e.Resize(columns, rows)) {
      json s = State();
      s["refused"] = "Remove the pieces outside first";
      return Reply(s);
    }
  } else if (action == "import") {
    LayoutReadResult read = ParseLevelLayout(argument, "imported level");
    if (!read.layout) return Reply({{"error", read.error}});
    std::string error;
    std::optional<LevelEditor> imported = LevelEditor::FromLayout(*read.layout, &error);
    if (!imported) return Reply({{"error", error}});
    e = *imported;
  } else if (action == "link") {
    std::string error;
    const std::string link = EncodeLevelLink(e.ToLayout(), nullptr, &error);
    if (link.empty()) return Reply({{"error", error}});
    return Reply({{"link", Take(ReadEditorPageAddress()) + "#" + link}});
  } else if (action == "play") {
    PlayLayoutApart(e.ToLayout());
    return Reply({{"done", true}});
  } else if (action == "close") {
    return Reply({{"done", true}});
  }
  return Reply(State());
}
