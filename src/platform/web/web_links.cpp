// Level links in the page: the fragment, the guest game, the taps it records, the win card
// and sharing (the Web Share API where the browser has it, the clipboard otherwise).
#include "platform/web/web_links.h"

#include <emscripten.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/input_record.h"
#include "engine/log.h"
#include "engine/render_components.h"
#include "game/board/level_objects.h"
#include "game/board/rotating_pipes.h"
#include "game/daily_puzzle.h"
#include "game/gameplay.h"
#include "game/guest_entries.h"
#include "game/level_link.h"
#include "game/levels/solver.h"
#include "game/progress.h"
#include "platform/web/web_editor.h"
#include "platform/web/web_game.h"
#include "platform/web/web_settings_store.h"

namespace aquaturn::web {
namespace {

constexpr const char* kStoreKey = "aquaturn.settings";
constexpr std::uint64_t kSeedMask = (std::uint64_t{1} << 60) - 1;

// clang-format off
EM_JS(char*, ReadFragment, (), {
  const text = location.hash.length > 1 ? location.hash.substring(1) : "";
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

EM_JS(char*, ReadPageAddress, (), {
  const text = location.origin + location.pathname;
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

EM_JS(char*, ReadLocalDate, (), {
  const d = new Date();
  const two = (n) => String(n).padStart(2, "0");
  const text = d.getFullYear() + "-" + two(d.getMonth() + 1) + "-" + two(d.getDate());
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

EM_JS(void, ClearFragment, (), {
  history.replaceState(null, "", location.pathname + location.search);
});

EM_JS(void, SetFragment, (const char* fragment), {
  history.replaceState(null, "", location.pathname + location.search + "#" + UTF8ToString(fragment));
});

// The page's own elements for links: a banner for a link that cannot be read, a bar over a
// guest game, its win card and the daily button. Every text goes in as textContent.
EM_JS(void, SetUpLinkPage, (), {
  if (document.getElementById("links-style")) return;
  const style = document.createElement("style");
  style.id = "links-style";
  style.textContent = `
    .links-panel[hidden], button[hidden], input[hidden] { display: none !important; }
    .links-panel { position: absolute; left: 12px; right: 12px; border-radius: 14px; padding: 12px 14px;
      background: rgba(27, 30, 38, 0.94); color: #e8ebf2; font: 15px/1.35 system-ui, sans-serif;
      box-shadow: 0 6px 24px rgba(0, 0, 0, 0.4); }
    .links-panel button { font: 600 15px system-ui, sans-serif; padding: 10px 12px; margin: 4px 4px 0 0;
      border: 0; border-radius: 10px; background: #3b82c4; color: #fff; min-height: 44px; }
    .links-panel button.plain { background: #3a3f4c; }
    div#link-message { top: calc(env(safe-area-inset-top) + 110px); background: #3a1f24; color: #ffd9dc; }
    div#guest-bar { bottom: calc(env(safe-area-inset-bottom) + 96px); display: flex; align-items: center;
      justify-content: space-between; gap: 8px; padding: 6px 8px 6px 14px; }
    div#guest-bar button { margin: 0; }
    div#guest-card { bottom: calc(env(safe-area-inset-bottom) + 16px); text-align: center; }
    div#guest-card h2 { margin: 0 0 4px; font-size: 22px; }
    input#guest-link { width: 100%; box-sizing: border-box; margin-top: 8px; font: 12px monospace;
      background: #11131a; color: #cfd6e4; border: 0; border-radius: 6px; padding: 6px;
      user-select: text; -webkit-user-select: text; }
  `;
  document.head.appendChild(style);
  const make = (html) => {
    const t = document.createElement("template");
    t.innerHTML = html.trim();
    const e = t.content.firstChild;
    document.body.appendChild(e);
    return e;
  };
  const call = (action) => Module.ccall("aquaturn_link_call", "number", ["string"], [action]);
  make('<div id="link-message" class="links-panel" role="alert" hidden>' +
       '<div id="link-message-text"></div><button id="link-message-ok">OK</button></div>');
  make('<div id="guest-bar" class="links-panel" hidden><span id="guest-bar-text"></span>' +
       '<span><button id="guest-bar-edit" class="plain" hidden>Editor</button>' +
       '<button id="guest-bar-home" class="plain">My levels</button></span></div>');
  make('<div id="guest-card" class="links-panel" role="dialog" aria-live="polite" hidden>' +
       '<h2 id="guest-title"></h2><div id="guest-result"></div><div>' +
       '<button id="guest-share">Share</button>' +
       '<button id="guest-share-play">Share with my play</button>' +
       '<button id="guest-watch" class="plain">Watch how it was solved</button>' +
       '<button id="guest-again" class="plain">Play again</button>' +
       '<button id="guest-edit" class="plain" hidden>Editor</button>' +
       '<button id="guest-home" class="plain">My levels</button></div>' +
       '<div id="guest-status"></div><input id="guest-link" readonly hidden></div>');
  const on = (id, action) => document.getElementById(id).addEventListener("click", () => call(action));
  on("guest-share", "share");
  on("guest-share-play", "share_play");
  on("guest-watch", "watch");
  on("guest-again", "again");
  on("guest-home", "home");
  on("guest-bar-home", "home");
  on("guest-bar-edit", "editor");
  on("guest-edit", "editor");
  document.getElementById("link-message-ok").addEventListener("click", () => {
    document.getElementById("link-message").hidden = true;
  });
  window.addEventListener("hashchange", () => call("hash"));
  // Shares through the Web Share API when the browser has it, else copies to the clipboard;
  // the link is also shown in a field so that it can always be copied by hand.
  const share = (text, url, statusId, fieldId) => {
    const status = document.getElementById(statusId);
    const field = document.getElementById(fieldId);
    field.value = url || text;
    field.hidden = false;
    window.aquaturnLinks.lastShare = {text, url};
    const copy = () => {
      if (navigator.clipboard && window.isSecureContext) {
        navigator.clipboard.writeText(url ? (text ? text + "\n" + url : url) : text)
          .then(() => { status.textContent = "Copied to the clipboard"; },
                () => { status.textContent = "Copy the link below"; field.select(); });
      } else {
        status.textContent = "Copy the link below";
        field.select();
      }
    };
    if (navigator.share) {
      const data = url ? {title: "Aquaturn", text, url} : {title: "Aquaturn", text};
      navigator.share(data).then(() => { status.textContent = "Shared"; },
                                 (e) => { if (e && e.name === "AbortError") status.textContent = ""; else copy(); });
    } else {
      copy();
    }
  };
  window.aquaturnLinks = {shared: [], lastShare: null, share};
});

EM_JS(void, ShowLinkMessage, (const char* text), {
  document.getElementById("link-message-text").textContent = UTF8ToString(text);
  document.getElementById("link-message").hidden = false;
  console.warn("Aquaturn: " + UTF8ToString(text));
});

EM_JS(void, ShowElement, (const char* id, int shown), {
  const e = document.getElementById(UTF8ToString(id));
  if (e) e.hidden = !shown;
});

EM_JS(void, SetText, (const char* id, const char* text), {
  const e = document.getElementById(UTF8ToString(id));
  if (e) e.textContent = UTF8ToString(text);
});

EM_JS(void, ShareText, (const char* text_c, const char* url_c), {
  window.aquaturnLinks.share(UTF8ToString(text_c), UTF8ToString(url_c), "guest-status", "guest-link");
});
// clang-format on

std::string Take(char* text) {
  std::string s = text ? text : "";
  std::free(text);
  return s;
}

enum class GuestKind { kNone, kShared, kDaily };

// Notes every tap the board takes, by the fixed step that took it: after the board's step (it
// is made after the controller, so it runs after it), a piece whose turn target grew was
// tapped in this step. Exact whatever the fingers did, since it reads the board's own verdict.
class TapRecorder final : public engine::ComponentBase<TapRecorder> {
 public:
  std::vector<LinkTap>* taps = nullptr;
  std::vector<int> last;

  void FixedUpdate() override {
    RotatingPipes* b = RotatingPipes::_rotating_pipes;
    WebGame* game = WebGame::current();
    if (!b || !game || !taps) return;
    const int n = b->_number_of_rotating_objects;
    last.resize(static_cast<std::size_t>(n), -1);
    for (int k = 0; k < n; ++k) {
      Grid g = b->_rotating_object_grid_index[k];
      RotatingPipe* p = b->PipeAt(g.x, g.y);
      if (!p) continue;
      const int now = p->_data._rotating_direction_destination;
      int& seen = last[static_cast<std::size_t>(k)];
      if (seen >= 0 && now > seen) {
        for (int t = seen; t < now; ++t) taps->push_back({game->engine().fixed_steps(), g.x, g.y});
      }
      seen = now;
    }
  }
};

struct Guest {
  GuestKind kind = GuestKind::kNone;
  LevelLayout layout;
  std::string date;  // daily puzzles
  int par = 0;
  std::optional<LinkPlay> shared_play;  // a play that came with the link
  bool watching = false;                // replaying it
  std::vector<LinkTap> taps;            // this game's taps
  std::uint64_t seed = 0;
  bool won = false;
  bool from_editor = false;
  int won_taps = 0;
  std::string label;
};

std::optional<GameData> g_data;
Guest g_guest;
std::string g_entry;  // a map entry picked in the last frame, carried out after it

// The player's own store, read afresh (nothing is kept open while a guest game runs).
std::unique_ptr<engine::SettingsStore> PlayerStore() {
  return std::make_unique<LocalStorageSettingsStore>(kStoreKey);
}

void HideGuestPanels() {
  ShowElement("guest-bar", 0);
  ShowElement("guest-card", 0);
  ShowElement("guest-link", 0);
  SetText("guest-status", "");
}

void StartPlayerGame() {
  g_guest = Guest{};
  HideGuestPanels();
  WebGame::Start(*g_data, PlayerStore());
}

// Touches that tap each of the play's pieces where this screen shows it, one finger each:
// down in the tap's step, up in the next step unless another tap follows at once (then the
// fingers stay down until the first step without a tap, so the touch count only rises).
std::vector<engine::StepInput> ReplayOf(const LinkPlay& play) {
  std::vector<engine::StepInput> steps;
  Gameplay* gameplay = Gameplay::_gameplay;
  RotatingPipes* b = RotatingPipes::_rotating_pipes;
  if (!gameplay || !gameplay->_main_camera || !b) return steps;
  auto at = [&steps](long long step) -> engine::StepInput& {
    if (steps.empty() || steps.back().step != step) steps.push_back({step, {}});
    return steps.back();
  };
  std::vector<int> held;
  int finger = 0;
  long long last = -10;
  for (const LinkTap& t : play.taps) {
    if (t.step <= last) continue;  // the board reads one tap a step
    if (!held.empty() && t.step > last + 1) {
      for (int f : held)
        at(last + 1).events.push_back({engine::InputEvent::Kind::kUp, f, {}, "", ""});
      held.clear();
    }
    engine::Vec2 c = b->GridCenterPosition({t.column, t.row, 0});
    engine::Vec3 screen = gameplay->_main_camera->WorldToScreenPoint({c.x, c.y, 0});
    engine::InputEvent down{
        engine::InputEvent::Kind::kDown, ++finger, {screen.x, screen.y}, "", ""};
    at(t.step).events.push_back(down);
    held.push_back(finger);
    last = t.step;
  }
  for (int f : held) at(last + 1).events.push_back({engine::InputEvent::Kind::kUp, f, {}, "", ""});
  return steps;
}

void StartGuest(bool watch) {
  GameData data = *g_data;
  data.layouts.clear();
  // The layout again as level 2: after the win the game moves on to it, under the card.
  data.layouts[1] = g_guest.layout;
  data.layouts[2] = g_guest.layout;
  auto store = std::make_unique<engine::MemorySettingsStore>();
  std::string error;
  std::unique_ptr<engine::SettingsStore> player = PlayerStore();
  store->FromJson(player->ToJson(), &error);
  player.reset();
  store->SetInt("Level", 1);
  g_guest.watching = watch && g_guest.shared_play;
  g_guest.seed =
      g_guest.watching
          ? g_guest.shared_play->seed
          : (static_cast<std::uint64_t>(emscripten_get_now() * 1000.0) * 0x9E3779B97F4A7C15ull) &
                kSeedMask;
  g_guest.taps.clear();
  g_guest.won = false;
  WebGame* game = WebGame::Start(data, std::move(store), g_guest.seed);
  if (!game) return;
  auto* recorder =
      game->engine().scene().root().CreateChild("LinkTaps")->AddComponent<TapRecorder>();
  recorder->taps = &g_guest.taps;
  if (g_guest.watching) engine::InputRecords::SetReplay(ReplayOf(*g_guest.shared_play));
  HideGuestPanels();
  std::string bar = g_guest.label;
  if (g_guest.par > 0) bar += " \u00b7 par " + std::to_string(g_guest.par);
  if (g_guest.watching) bar += " \u00b7 watching";
  SetText("guest-bar-text", bar.c_str());
  ShowElement("guest-bar-edit", g_guest.from_editor);
  ShowElement("guest-edit", g_guest.from_editor);
  ShowElement("guest-bar", 1);
}

bool StartShared(const LevelLayout& layout, const std::optional<LinkPlay>& play) {
  SolveResult solved = SolveLayout(layout);
  if (!solved.solvable()) {
    ShowLinkMessage(solved.status == SolveStatus::kUnsolvable
                        ? "This shared level has no solution, so it was not opened."
                        : ("This shared level could not be checked: " + solved.error).c_str());
    return false;
  }
  g_guest = Guest{};
  g_guest.kind = GuestKind::kShared;
  g_guest.layout = layout;
  // The par the board's counter, stars and win card show: the solver's fewest taps.
  g_guest.layout.solution = ToLayoutSolution(layout, solved);
  g_guest.par = solved.taps_needed;
  g_guest.shared_play = play;
  g_guest.label = "Shared level";
  StartGuest(play.has_value());
  return true;
}

bool StartDaily(const std::string& date_text) {
  std::string error;
  DailyDate date;
  if (!ParseDailyDate(date_text, &error, &date)) {
    ShowLinkMessage(("This daily puzzle link is broken: " + error).c_str());
    return false;
  }
  DailyPuzzle puzzle = MakeDailyPuzzle(date);
  if (!puzzle.layout) {
    ShowLinkMessage(("No daily puzzle today: " + puzzle.error).c_str());
    return false;
  }
  g_guest = Guest{};
  g_guest.kind = GuestKind::kDaily;
  g_guest.layout = *puzzle.layout;
  g_guest.date = date_text;
  g_guest.par = puzzle.par;
  g_guest.label = "Daily " + date_text;
  StartGuest(false);
  return true;
}

// Starts what the fragment asks for; false (with the message shown for a broken link) when it
// asks for nothing that could be started.
bool StartFromFragment() {
  const std::string fragment = Take(ReadFragment());
  if (fragment.empty()) return false;
  LinkReadResult link = DecodeLevelLink(fragment);
  if (!link.contents) {
    ShowLinkMessage(("This level link cannot be opened: " + link.error).c_str());
    engine::Log::Warning("Level link refused: " + link.error);
    ClearFragment();
    return false;
  }
  if (link.contents->layout) return StartShared(*link.contents->layout, link.contents->play);
  if (!link.contents->daily.empty()) return StartDaily(link.contents->daily);
  return false;
}

std::string PageAddress() { return Take(ReadPageAddress()); }

// The stars of a win as the level map gives them, drawn as text.
std::string Stars(int taps, int par) {
  const int stars = StarsFor(taps, par);
  std::string out;
  for (int i = 0; i < 3; ++i) out += i < stars ? "\u2605" : "\u2606";
  return out;
}

void ShowWinCard() {
  const int taps = static_cast<int>(g_guest.taps.size());
  g_guest.won_taps = taps;
  std::string result = std::to_string(taps) + (taps == 1 ? " tap" : " taps") + ", par " +
                       std::to_string(g_guest.par) + " " + Stars(taps, g_guest.par);
  if (g_guest.kind == GuestKind::kDaily) {
    DailyDate date;
    std::string error;
    ParseDailyDate(g_guest.date, &error, &date);
    // The streak is the one thing a guest game writes to the player's store, under its own
    // keys; the level and the rest are left as they are.
    std::unique_ptr<engine::SettingsStore> player = PlayerStore();
    DailyStreak streak = RecordDailyWin(*player, date);
    player->Flush();
    if (streak.streak > 0) result += " \u00b7 streak " + std::to_string(streak.streak);
  }
  SetText("guest-title", g_guest.watching ? "Solved, as shared" : "Solved!");
  SetText("guest-result", result.c_str());
  ShowElement("guest-share-play", g_guest.kind == GuestKind::kShared && !g_guest.watching);
  ShowElement("guest-watch", g_guest.shared_play.has_value());
  ShowElement("guest-bar", 0);
  ShowElement("guest-card", 1);
}

bool Share(bool with_play) {
  if (g_guest.kind == GuestKind::kNone || !g_guest.won) return false;
  if (g_guest.kind == GuestKind::kDaily) {
    DailyDate date;
    std::string error;
    ParseDailyDate(g_guest.date, &error, &date);
    std::unique_ptr<engine::SettingsStore> player = PlayerStore();
    DailyStreak streak = ReadDailyStreak(*player, date);
    const std::string text = DailyShareText(date, g_guest.won_taps, g_guest.par, streak.streak);
    const std::string url = PageAddress() + "#daily=" + g_guest.date;
    ShareText(text.c_str(), url.c_str());
    return true;
  }
  LinkPlay play{g_guest.seed, {g_guest.taps.begin(), g_guest.taps.begin() + g_guest.won_taps}};
  std::string error;
  std::string fragment = EncodeLevelLink(g_guest.layout, with_play ? &play : nullptr, &error);
  if (fragment.empty() && with_play) fragment = EncodeLevelLink(g_guest.layout, nullptr, &error);
  if (fragment.empty()) {
    SetText("guest-status", ("This level cannot be shared: " + error).c_str());
    return false;
  }
  std::string text = "An Aquaturn level";
  if (with_play) {
    text += ": watch how I solved it in " + std::to_string(g_guest.won_taps) + " taps (par " +
            std::to_string(g_guest.par) + ") " + Stars(g_guest.won_taps, g_guest.par);
  } else {
    text += ", par " + std::to_string(g_guest.par) + " taps";
  }
  ShareText(text.c_str(), (PageAddress() + "#" + fragment).c_str());
  return true;
}

}  // namespace

GuestEntryHandler PageGuestEntries() {
  return [](const std::string& entry) { g_entry = entry; };
}

void StartFromPage(const GameData& data, std::unique_ptr<engine::SettingsStore> settings) {
  g_data = data;
  SetUpLinkPage();
  // A guest game reads the store itself; the player's store stays closed meanwhile.
  std::unique_ptr<engine::SettingsStore> kept = std::move(settings);
  if (StartFromFragment()) return;
  g_guest = Guest{};
  WebGame::Start(*g_data, std::move(kept));
}

void PlayLayoutApart(const LevelLayout& layout) {
  if (StartShared(layout, std::nullopt)) {
    g_guest.from_editor = true;
    g_guest.label = "My level";
    ShowElement("guest-bar-edit", 1);
    ShowElement("guest-edit", 1);
    SetText("guest-bar-text", ("My level \u00b7 par " + std::to_string(g_guest.par)).c_str());
  }
}

void AfterLinkFrame() {
  if (!g_entry.empty()) {
    const std::string entry = std::exchange(g_entry, "");
    aquaturn_link_call(entry == kDailyEntry ? "daily" : "editor");
    return;
  }
  if (g_guest.kind == GuestKind::kNone) return;
  WebGame* game = WebGame::current();
  if (!game) return;
  if (engine::GameObject* label = game->engine().scene().Find("Canvas/UpperUI/Level/Text")) {
    if (auto* text = label->GetComponent<engine::TextElement>();
        text && text->text != g_guest.label) {
      text->text = g_guest.label;
    }
  }
  RotatingPipes* b = RotatingPipes::_rotating_pipes;
  if (!g_guest.won && b && b->_completion._win_status == WinStatus::Win &&
      Gameplay::_level_number == 1) {
    g_guest.won = true;
    ShowWinCard();
  }
  // The page's card takes the place of the game's own win card, whose "next level" a guest
  // game does not have.
  if (g_guest.won) {
    if (engine::GameObject* card = game->engine().scene().Find("Canvas/Win/Card");
        card && card->active_self()) {
      card->SetActive(false);
    }
  }
  // After the win the game moves on to the layout's second copy; it waits there, still, under
  // the card ("Play again" starts afresh), so the game never looks for a level it lacks.
  if (g_guest.won && Gameplay::_level_number != 1 && Gameplay::_gameplay) {
    Gameplay::_gameplay->_level_playing = false;
  }
}

}  // namespace aquaturn::web

extern "C" EMSCRIPTEN_KEEPALIVE int aquaturn_link_call(const char* action_c) {
  using namespace aquaturn::web;
  const std::string action = action_c ? action_c : "";
  if (!g_data) return 0;
  if (action == "share") return Share(false) ? 1 : 0;
  if (action == "share_play") return Share(true) ? 1 : 0;
  if (action == "watch" || action == "again") {
    if (g_guest.kind == GuestKind::kNone) return 0;
    StartGuest(action == "watch");
    return 1;
  }
  if (action == "home") {
    ClearFragment();
    StartPlayerGame();
    return 1;
  }
  if (action == "editor") {
    OpenEditor();
    return 1;
  }
  if (action == "daily") {
    const std::string today = Take(ReadLocalDate());
    SetFragment(("daily=" + today).c_str());
    if (!StartDaily(today)) StartPlayerGame();
    return 1;
  }
  if (action == "hash") {
    // Another link opened in this page: play it, or go back to the player's game.
    const std::string fragment = Take(ReadFragment());
    if (g_guest.kind == GuestKind::kDaily && fragment == "daily=" + g_guest.date) return 1;
    if (!StartFromFragment()) StartPlayerGame();
    return 1;
  }
  return 0;
}
