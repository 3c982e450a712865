// The developer panel in the page: laid out by the page from the game's JSON.
#include "platform/web/web_dev_panel.h"

#include <emscripten.h>

#include <string>

#include "platform/common/dev_panel.h"
#include "platform/web/web_game.h"

namespace aquaturn::web {
namespace {

// Events the panel shows; the log keeps more, the panel shows what fits a phone's screen.
constexpr int kPanelEvents = 40;

// clang-format off
EM_JS(int, ReadDevSwitch, (),
      { return new URLSearchParams(location.search).get("dev") === "1" ? 1 : 0; });

// Every text goes in as text (textContent): parameters come from outside services.
EM_JS(void, MakeDevPanel, (), {
  if (document.getElementById("dev-panel")) return;
  const style = document.createElement("style");
  style.textContent =
    "#dev-toggle{position:absolute;top:calc(env(safe-area-inset-top) + 4px);right:4px;z-index:11;" +
    "font:11px monospace;padding:2px 6px;border-radius:6px;border:1px solid #8894;" +
    "background:#000a;color:#cfe;touch-action:manipulation}" +
    "#dev-save-play{position:absolute;top:calc(env(safe-area-inset-top) + 4px);right:44px;" +
    "z-index:11;font:11px monospace;padding:2px 6px;border-radius:6px;border:1px solid #8894;" +
    "background:#000a;color:#cfe;touch-action:manipulation}" +
    "#dev-panel{position:absolute;left:0;right:0;top:0;max-height:55%;overflow:hidden;z-index:10;" +
    "padding:calc(env(safe-area-inset-top) + 26px) 6px 6px;background:#000c;color:#dde;" +
    "font:11px/1.3 monospace;pointer-events:none;white-space:pre-wrap;word-break:break-all}" +
    "#dev-panel h2{font-size:11px;margin:4px 0 2px;color:#9cf}" +
    "#dev-panel .service{color:#fc6}#dev-panel .name{color:#fff}#dev-panel .params{color:#aab}";
  document.head.appendChild(style);
  const toggle = document.createElement("button");
  toggle.id = "dev-toggle";
  toggle.type = "button";
  toggle.textContent = "dev";
  toggle.setAttribute("aria-pressed", "true");
  const panel = document.createElement("div");
  panel.id = "dev-panel";
  panel.setAttribute("aria-label", "Developer panel");
  toggle.addEventListener("click", () => {
    panel.hidden = !panel.hidden;
    toggle.setAttribute("aria-pressed", panel.hidden ? "false" : "true");
  });
  // The play so far as a file, for `aquaturn run --replay` on a developer's machine.
  const save = document.createElement("button");
  save.id = "dev-save-play";
  save.type = "button";
  save.textContent = "save play";
  save.addEventListener("click", () => {
    const text = Module.ccall("aquaturn_play_record", "string", [], []);
    if (!text) return;
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], {type: "application/x-ndjson"}));
    link.download = "aquaturn-play-" + new Date().toISOString().replace(/[:.]/g, "-") + ".rec";
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });
  document.body.appendChild(panel);
  document.body.appendChild(toggle);
  document.body.appendChild(save);
  const line = (parent, cls, text) => {
    const span = document.createElement("span");
    span.className = cls;
    span.textContent = text;
    parent.appendChild(span);
  };
  const refresh = () => {
    if (panel.hidden) return;
    let view;
    try {
      // The "string" return type makes ccall copy the C text into a JavaScript string at once, so
      // a later call that overwrites the C++ buffer cannot change it. An answer of "{}" parses to
      // a view with neither events nor settings, and the fallbacks below then show 0 dropped and
      // two empty sections.
      view = JSON.parse(Module.ccall("aquaturn_dev_panel", "string", [], []));
    } catch (e) {
      // Replaces the old rows with the message. The timer keeps running, so the next refresh, 250
      // ms later, tries again and clears the message if it succeeds.
      panel.textContent = "Developer panel: " + e;
      return;
    }
    const parts = [];
    const head = document.createElement("h2");
    head.textContent = "Service events, newest first (" + (view.dropped || 0) + " dropped)";
    parts.push(head);
    for (const e of view.events || []) {
      const row = document.createElement("div");
      row.className = "event";
      line(row, "service", e.service + " ");
      line(row, "name", e.name);
      // Parameters arrive as pairs: [["level", "3"], ["moves", "12"]] becomes "  level=3,
      // moves=12". The panel's pre-wrap style keeps the two leading spaces.
      if (e.parameters && e.parameters.length)
        line(row, "params", "  " + e.parameters.map((p) => p[0] + "=" + p[1]).join(", "));
      parts.push(row);
    }
    const settings = document.createElement("h2");
    settings.textContent = "Settings";
    parts.push(settings);
    const settings_ = view.settings || {};
    for (const key of Object.keys(settings_)) {
      const row = document.createElement("div");
      row.className = "setting";
      // As JSON, a stored string "1" keeps its quotes and so looks different from the number 1.
      row.textContent = key + " = " + JSON.stringify(settings_[key]);
      parts.push(row);
    }
    panel.textContent = "";
    for (const part of parts) panel.appendChild(part);
  };
  refresh();
  setInterval(refresh, 250);
});
// clang-format on

}  // namespace

// The address is read on the first call only, and that answer holds until the page is reloaded.
// Only the exact value 1 counts: ?dev=true leaves the panel off. WebGame::Start asks here whether
// to record the play.
bool DevPanelRequested() {
  static const bool on = ReadDevSwitch() != 0;
  return on;
}

// Does not check the switch itself, so that is up to the caller. A repeated call adds no second
// panel or timer, because MakeDevPanel returns once the page has an element with the panel's id.
void ShowDevPanel() { MakeDevPanel(); }

}  // namespace aquaturn::web

// C linkage and the keep-alive mark preserve the plain name by which ccall finds this function
// from the page.
extern "C" EMSCRIPTEN_KEEPALIVE const char* aquaturn_dev_panel() {
  using namespace aquaturn;
  static std::string text;
  // Looked up on each call, never kept: Start replaces the game and Stop destroys it together with
  // its settings.
  web::WebGame* game = web::WebGame::current();
  text = game ? platform::DevPanelJson(&game->settings(), web::kPanelEvents) : "{}";
  return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* aquaturn_play_record() {
  static std::string text;
  aquaturn::web::WebGame* game = aquaturn::web::WebGame::current();
  // More than a read: PlayRecordText calls the recorder's Finish on the live engine before taking
  // the text, again at each save. An empty result makes the button's handler return without
  // offering a file.
  text = game ? game->PlayRecordText() : "";
  return text.c_str();
}
