#!/usr/bin/env bash
# The desktop game under a virtual display: the window opens at its size, a click on a piece
# turns it, resizing keeps the board fitted, the debug keys pause and single-step, a hidden
# window pauses the game, quitting writes the settings, F2 shows the developer panel, level 1 is won
# with the mouse, a recorded play replays in the headless game, and the level editor opens from
# the map, takes clicks, proves a level and exports it. Screenshots go to build/artifacts/.
# usage: tests/desktop/desktop_test.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
game=$build/aquaturn_desktop
artifacts=$root/build/artifacts
mkdir -p "$artifacts"
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() {  # check NAME CONDITION...
  local name=$1
  shift
  if "$@"; then
    echo "ok   $name"
  else
    echo "FAIL $name"
    failures=$((failures + 1))
  fi
}
fail_now() {
  echo "FAIL $1"
  echo "--- game log"
  cat "$work/log" 2>/dev/null || true
  exit 1
}
# json FILE EXPRESSION: evaluates a Python expression over the state file as `s`.
json() { python3 -c "import json,sys; s=json.load(open(sys.argv[1])); print($2)" "$1"; }
wait_for() {  # wait_for SECONDS COMMAND...
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

for tool in Xvfb xdotool import python3; do
  command -v "$tool" >/dev/null || fail_now "$tool is not installed (scripts/setup.sh installs it)"
done
[ -x "$game" ] || fail_now "$game is not built"

# A display of our own; -displayfd picks a free number, so parallel runs do not collide.
Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for 10 test -s "$work/display" || fail_now "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy

start_game() {  # start_game EXTRA_OPTIONS...
  rm -f "$work/state.json"
  "$game" --levels "$root/tests/desktop/layouts" --settings "$work/settings.json" \
    --dump "$work/state.json" --size 450x800 --seed 1 "$@" >"$work/log" 2>&1 &
  game_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Aquaturn' | head -1) ||
    fail_now "no window appeared"
  wait_for 20 test -s "$work/state.json" || fail_now "the game drew no first frame"
}
stop_game() {
  xdotool key --window "$window" Escape
  wait_for 10 bash -c "! kill -0 $game_pid 2>/dev/null" || fail_now "the game did not quit on Escape"
  wait "$game_pid" && status=0 || status=$?
  game_pid=""
}

# --- A click turns a piece ----------------------------------------------------------------------
start_game
eval "$(xdotool getwindowgeometry --shell "$window")"
check "window opens at 450 x 800" test "$WIDTH x $HEIGHT" = "450 x 800"
check "the board is loaded" test "$(json "$work/state.json" "len(s['pieces'])")" = 4
read -r px py before <<<"$(json "$work/state.json" \
  "' '.join(str(v) for p in s['pieces'] if p['cell'] == [1, 0] for v in p['window'] + [p['direction']])")"
other_before=$(json "$work/state.json" "[p['direction'] for p in s['pieces'] if p['cell'] == [2, 0]][0]")
# xdotool's click is down and up within a millisecond, inside one frame.
xdotool mousemove --window "$window" "$px" "$py" click 1
sleep 1.5
import -window "$window" "$artifacts/desktop.png"
# The window keeps the board fitted when resized to a wide shape.
xdotool windowsize "$window" 700 560
sleep 1
import -window "$window" "$artifacts/desktop_resized.png"
stop_game
check "quits cleanly" test "$status" = 0
after=$(json "$work/state.json" "[p['direction'] for p in s['pieces'] if p['cell'] == [1, 0]][0]")
check "the clicked straight turned a quarter (direction $before -> $after)" test "$after" = $(((before + 1) % 4))
check "the other straight did not turn" test \
  "$(json "$work/state.json" "[p['direction'] for p in s['pieces'] if p['cell'] == [2, 0]][0]")" = "$other_before"
check "the turn's vibration shows in the log" grep -q "Haptics: medium impact" "$work/log"
check "the screen follows the window" test "$(json "$work/state.json" "s['screen']")" = "[700, 560]"
check "the board stays inside the resized window and centred" test "$(json "$work/state.json" \
  "all(0 < p['window'][0] < 700 and 0 < p['window'][1] < 560 for p in s['pieces']) and abs(sum(p['window'][0] for p in s['pieces']) / 4 - 350) < 3")" = True
check "the settings are written at quit" grep -Eq '"SoundOn": ?0' "$work/settings.json"
colours=$(/usr/bin/convert "$artifacts/desktop.png" -format %k info:)
check "the screenshot shows the game ($colours colours)" test "$colours" -gt 20

check "the sound effects load" grep -Eq "Audio: 1[0-9] sounds from" "$work/log"
check "the water step has its threads" grep -Eq "Water step threads: [1-4]$" "$work/log"

# --- The daily puzzle is the layout `aquaturn daily` writes, played apart from the progress ----
echo '{"Level": 7}' >"$work/daily_settings.json"
"$build/aquaturn" daily --date 2027-01-04 --out "$work/daily.json"
start_game --daily 2027-01-04 --settings "$work/daily_settings.json"
same_daily() {
  python3 - "$work/state.json" "$work/daily.json" <<'PY'
import json, sys
shown = json.load(open(sys.argv[1]))["pieces"]
daily = json.load(open(sys.argv[2]))["pieces"]
cols = round(max(abs(p["x"]) for p in daily) / 1.25) + 1
rows = round(max(abs(p["y"]) for p in daily) / 1.25) + 1
want = sorted((round((p["x"] + cols * 1.25) / 2.5 - 0.5), round((p["y"] + rows * 1.25) / 2.5 - 0.5),
               p["type"], round((360 - p["rotation"]) / 90) % 4) for p in daily)
got = sorted((p["cell"][0], p["cell"][1], p["type"], p["direction"]) for p in shown)
sys.exit(0 if want == got else 1)
PY
}
check "the daily puzzle of 2027-01-04 is the one aquaturn daily writes" same_daily
stop_game
check "the daily puzzle leaves the stored level alone" grep -Eq '"Level": ?7' "$work/daily_settings.json"

# --- Refused data and options stop with a clear line, before any window ---------------------
"$game" --levels "$work/no_such_folder" >"$work/log" 2>&1 && status=0 || status=$?
check "a missing level folder stops with status 2" test "$status" = 2
check "naming the folder" grep -q "$work/no_such_folder: not a folder of level layouts" "$work/log"
"$game" --level zero >"$work/log" 2>&1 && status=0 || status=$?
check "a bad option stops with status 2 and says which" \
  bash -c "test $status = 2 && grep -q -- '--level zero' '$work/log'"

# --- By default the settings live in the user's data folder; the locale picks the language ----
xdg=$work/xdg
rm -f "$work/state.json"
XDG_DATA_HOME=$xdg LANG=es_ES.UTF-8 "$game" --levels "$root/tests/desktop/layouts" \
  --dump "$work/state.json" --frames 30 --sounds "$work/no_sounds" >"$work/log" 2>&1 && status=0 || status=$?
check "runs a given number of frames and quits (status $status)" test "$status" = 0
check "without its sounds the game plays on, and says where it looked" \
  grep -q "Audio: $work/no_sounds: no folder of sounds" "$work/log"
check "settings file in the user's data folder" bash -c "test -f '$xdg/aquaturn/settings.json'"
check "a Spanish locale gives Spanish" test "$(json "$work/state.json" "s['language']")" = es
check "--threads 0 runs the water step on the game's thread" bash -c "XDG_DATA_HOME='$xdg' '$game' \
  --levels '$root/tests/desktop/layouts' --frames 5 --threads 0 --sounds '$work/no_sounds' 2>&1 |
  grep -q 'Water step threads: 1$'"
"$game" --threads 65 >"$work/log" 2>&1 && status=0 || status=$?
check "a thread count out of range stops with status 2 and says which" \
  bash -c "test $status = 2 && grep -q -- '--threads 65' '$work/log'"

# --- A corrupt settings file is set aside, the game starts -----------------------------------
echo "{not json" >"$work/settings.json"
start_game
# Stopped from outside (a logout, kill): still a clean quit that writes the settings.
kill -TERM "$game_pid"
wait "$game_pid" && status=0 || status=$?
game_pid=""
check "SIGTERM quits cleanly (status $status)" test "$status" = 0
check "and writes the settings" grep -Eq '"SoundOn": ?0' "$work/settings.json"
check "a corrupt settings file is moved aside" test -f "$work/settings.json.corrupt"
check "and reported with its path" grep -q "Settings file $work/settings.json" "$work/log"

# --- The debug overlay: pause and single step ------------------------------------------------
start_game --debug
xdotool mousemove --window "$window" "$px" "$py" click 1
sleep 1.5
import -window "$window" "$artifacts/desktop_debug.png"
# The fixed step's number from the title ("|  step N  |"; the step's time, "step N us", comes later).
step_of() { xdotool getwindowname "$window" | sed -n 's/.*|  step \([0-9]*\)  |.*/\1/p'; }
xdotool key --window "$window" p
sleep 0.6
paused_at=$(step_of)
check "P pauses (title: $(xdotool getwindowname "$window"))" bash -c "xdotool getwindowname $window | grep -q PAUSED"
sleep 0.5
check "paused, the step count stands" test "$(step_of)" = "$paused_at"
xdotool key --window "$window" s
sleep 0.6
check "S runs one fixed step ($paused_at -> $(step_of))" test "$(step_of)" = $((paused_at + 1))
xdotool key --window "$window" p
sleep 0.3

# --- Hidden or minimised, the game pauses and its clock stands ----------------------------------
before_hide=$(step_of)
xdotool windowunmap "$window"
sleep 1.5
xdotool windowmap "$window"
sleep 0.4
after_show=$(step_of)
check "the game is told it goes to the background and back" \
  grep -q "Window minimised: the game pauses" "$work/log"
check "and comes back" grep -q "Window restored: the game resumes" "$work/log"
# 1.9 s at 50 steps a second would be 95 steps; hidden for 1.5 s of it, well under half that.
check "hidden, no steps run ($before_hide -> $after_show)" test $((after_show - before_hide)) -lt 45
stop_game

# --- The interface takes the mouse: the panel's buttons work, and a click on one turns nothing --
start_game
state_is() { test "$(json "$work/state.json" "$1")" = True; }
click_control() {  # click_control PATH: clicks the shown control's centre
  local at
  at=$(json "$work/state.json" "' '.join(str(v) for v in s['controls'].get('$1', []))")
  [ -n "$at" ] || return 1
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $at click 1
}
directions() { json "$work/state.json" "[p['direction'] for p in s['pieces']]"; }
directions_before=$(directions)
click_control UpperUI/SettingsButton
check "the settings button opens the panel" wait_for 5 state_is "s['settings_open']"
click_control Settings/SoundOn
check "the sound toggle switches the sound off" wait_for 5 state_is "'Settings/SoundOff' in s['controls']"
click_control Settings/CloseButton
check "the close button closes the panel" wait_for 5 state_is "not s['settings_open']"
sleep 0.6  # longer than a turn
check "no piece turned under the buttons" test "$(directions)" = "$directions_before"
stop_game
check "the sound choice is stored" grep -Eq '"SoundOn": ?1' "$work/settings.json"

# --- F2: the developer panel shows the service events and the settings over the game ---------
start_game
panel_has() { json "$work/state.json" "any(l.startswith('$1') for l in s.get('dev_panel', []))" | grep -q True; }
xdotool key --window "$window" F2
check "F2 shows the start's first service event" wait_for 5 panel_has "progression  Initialize"
check "and the stored settings" wait_for 5 panel_has "StartedLevelAnalytics = "
import -window "$window" "$artifacts/desktop_dev_panel.png"
xdotool key --window "$window" F2
panel_hidden() { test "$(json "$work/state.json" "'dev_panel' in s")" = False; }
check "F2 again hides it" wait_for 5 panel_hidden
stop_game
check "the panel's toggles are logged" grep -q "Developer panel on" "$work/log"

# --- Level 1 played with the mouse: its solution clicked in, the level is won, level 2 loads --
rm -f "$work/settings.json"
start_game_on() {  # the game's own levels; EXTRA_OPTIONS...
  rm -f "$work/state.json"
  "$game" --settings "$work/settings.json" --dump "$work/state.json" --size 450x800 --seed 1 \
    --level 1 --debug "$@" >"$work/log" 2>&1 &
  game_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Aquaturn' | head -1) ||
    fail_now "no window appeared"
  wait_for 20 test -s "$work/state.json" || fail_now "the game drew no first frame"
}
# click_solution [PIECES]: clicks level 1's recorded solution where the window draws its pieces
# (the first PIECES pieces of it; all without a number), and sets $clicks to the clicks made.
click_solution() {
  clicks=$(python3 -c "
import json, sys
state = json.load(open(sys.argv[1]))
layout = json.load(open(sys.argv[2]))
where = {tuple(p['cell']): p['window'] for p in state['pieces']}
taps = layout['solution']['taps']
for column, row, n in taps[:int(sys.argv[3])] if len(sys.argv) > 3 else taps:
    for _ in range(n):
        print(*where[(column, row)])
" "$work/state.json" "${solution_file:-$root/data/levels/level001.json}" "$@")
  sleep 0.6
  while read -r x y; do
    xdotool mousemove --window "$window" "$x" "$y" click 1
    sleep 0.5
  done <<<"$clicks"
}
start_game_on
click_solution
level_shown() { xdotool getwindowname "$window" | grep -q "level 2 "; }
check "level 1 solved with the mouse: level 2 comes ($(echo "$clicks" | wc -l) clicks)" wait_for 40 level_shown
import -window "$window" "$artifacts/desktop_level2.png"
stop_game
check "the new level is stored" grep -Eq '"Level": ?2' "$work/settings.json"

# --- A recorded play replays in the headless game: the same turns at the same fixed step ----
rm -f "$work/settings.json"
start_game_on --record "$work/play.rec"
click_solution 1
sleep 0.5
stop_game
check "the record is written at quit" test -s "$work/play.rec"
"$build/aquaturn" run --replay "$work/play.rec" --interval 0 >"$work/replay.json" 2>"$work/replay.err" &&
  status=0 || status=$?
check "aquaturn run --replay plays it" test "$status" = 0
same_play() {
  python3 - "$work/state.json" "$work/replay.json" <<'PY'
import json, sys
window = json.load(open(sys.argv[1]))
replay = json.loads(open(sys.argv[2]).read().strip().splitlines()[-1])
turned = {tuple(p["cell"]): p["direction"] for p in window["pieces"]}
replayed = {tuple(p["cell"]): p["direction"] for p in replay["pieces"]}
ok = turned == replayed and replay["frame"] == window["fixed_steps"] and replay["level_number"] == 1
if not ok:
    print("window:", turned, window["fixed_steps"], "replay:", replayed, replay["frame"], file=sys.stderr)
sys.exit(0 if ok else 1)
PY
}
check "the replay turns the same pieces and stops at the same fixed step" same_play

# --- The level editor from the map: drawn by clicks, checked, won by the water, exported ------
control() {  # control PATH: the window point of a control the state file lists
  json "$work/state.json" "' '.join(map(str, s['controls'].get('$1', [])))"
}
click_control() {  # click_control PATH...: clicks each, waiting for the state file between
  local x y
  for path in "$@"; do
    read -r x y <<<"$(control "$path")"
    [ -n "$y" ] || { echo "no control $path on the screen"; return 1; }
    xdotool mousemove --window "$window" "$x" "$y" click 1
    sleep 0.4
  done
}
editor() { json "$work/state.json" "s.get('editor', {}).get($1)"; }
echo '{"Level": 1, "BestTaps_1": 9}' >"$work/editor_settings.json"
layouts_before=$(ls "$root/tests/desktop/layouts" | wc -l)
start_game --settings "$work/editor_settings.json" --editor-file "$work/mine/level.json"
click_control UpperUI/MapButton Map/Panel/Card/Entries/Editor
check "the map's Editor entry opens the editor on a 4 x 5 grid" test "$(editor "'grid'")" = "[4, 5]"
click_control Editor/Panel/ColumnsMore Editor/Panel/ColumnsMore Editor/Panel/Tool0
for c in 0 1 2 3 4 5; do click_control "Editor/Panel/Grid/Cell${c}_4"; done
check "clicks place six sources" test "$(json "$work/state.json" "len(s['editor']['pieces'])")" = 6
check "the sixth is refused beside its cell, in the loader's words" test "$(editor "'notes'")" = \
  "[{'cell': [5, 4], 'text': 'level: pieces[5].type: water source number 6: the board takes at most 5'}]"
import -window "$window" "$artifacts/desktop_editor_note.png"
click_control Editor/Panel/Clear Editor/Panel/Tool0 Editor/Panel/Grid/Cell0_0 Editor/Panel/Tool9 \
  Editor/Panel/Grid/Cell0_0 Editor/Panel/Grid/Cell0_0 Editor/Panel/Tool3 Editor/Panel/Grid/Cell1_0 \
  Editor/Panel/Grid/Cell1_0 Editor/Panel/Tool1 Editor/Panel/Grid/Cell2_0
wait_for 20 grep -q '"verdict": "Solvable' "$work/state.json"
check "the solver's verdict comes: one solution, one tap" test "$(editor "'verdict'")" = \
  "Solvable: 1 solution, fewest taps 1"
click_control Editor/Panel/PlayIt
wait_for 60 grep -q '"verdict": "Won!' "$work/state.json"
check "Play it: the water wins it in a game of its own" grep -q "Editor: the water won it in" "$work/log"
import -window "$window" "$artifacts/desktop_editor.png"
click_control Editor/Panel/Share Editor/Panel/Export
check "Share prints the level's link" grep -q "^Level link: https://.*/#level=1\." "$work/log"
sleep 0.5
stop_game
check "Export writes the layout where --editor-file says" test -s "$work/mine/level.json"
"$build/aquaturn" levels "$work/mine/level.json" >"$work/levels.out" 2>&1 && status=0 || status=$?
check "aquaturn levels proves the exported layout (status $status)" test "$status" = 0
check "the editor leaves the stored level and best alone" bash -c "grep -Eq '\"Level\": ?1,' '$work/editor_settings.json' && grep -Eq '\"BestTaps_1\": ?9' '$work/editor_settings.json'"
check "and writes nothing into the game's levels" test "$(ls "$root/tests/desktop/layouts" | wc -l)" = "$layouts_before"

# --- The daily puzzle from the map: won with the mouse, the streak kept in the player's file ---
today=$(date +%F)
"$build/aquaturn" daily --date "$today" --out "$work/today.json"
echo "{\"Level\": 1, \"DailyLast\": \"$(date -d yesterday +%F)\", \"DailyStreak\": 2, \"DailyBest\": 2}" \
  >"$work/streak_settings.json"
start_game --settings "$work/streak_settings.json"
click_control UpperUI/MapButton Map/Panel/Card/Entries/Daily
check "the map's Daily entry plays today's puzzle" wait_for 10 grep -q "Playing Daily $today apart" "$work/log"
sleep 1
map_has() {  # map_has ENTRY: opens the map and finds the entry in it
  click_control UpperUI/MapButton >/dev/null
  sleep 0.4
  test -n "$(control "Map/Panel/Card/Entries/$1")"
}
check "its map has the way home" map_has Home
click_control Map/Panel/Card/CloseButton
sleep 0.5
solution_file=$work/today.json click_solution
check "won, the streak grows from yesterday's" wait_for 40 grep -q "Daily $today solved: streak 3, best 3" "$work/log"
sleep 1
import -window "$window" "$artifacts/desktop_daily.png"
click_control Win/Card
games_started() { test "$(grep -c "^\[info\] Settings: $work/streak_settings.json" "$work/log")" -ge "$1"; }
check "the win card's tap leads home (a third game on the settings)" wait_for 20 games_started 3
sleep 1
check "home: the player's own game, whose map has no way home" bash -c \
  "$(declare -f json control click_control map_has); window=$window work=$work; map_has Editor && ! map_has Home"
stop_game
check "the streak is in the player's file" python3 -c "
import json, sys
s = json.load(open(sys.argv[1]))
sys.exit(0 if (s['DailyLast'], s['DailyStreak'], s['DailyBest'], s['Level']) == (sys.argv[2], 3, 3, 1) else 1)
" "$work/streak_settings.json" "$today"

echo "screenshots: $artifacts/desktop.png, desktop_resized.png, desktop_debug.png, desktop_level2.png,"
echo "  desktop_editor.png, desktop_editor_note.png, desktop_daily.png"
if [ $failures -gt 0 ]; then
  echo "--- game log"
  cat "$work/log"
  echo "desktop tests: $failures failed"
  exit 1
fi
echo "desktop tests: all passed"
