#!/usr/bin/env bash
# Sets up, builds and plays: the desktop game in a window where a display is present, otherwise
# the browser game served on this machine only.
#   bash scripts/play.sh [--web | --desktop] [--port N] [desktop options...]
# --web serves the browser game even with a display (default port 8080); --desktop insists on
# the window. Anything else is passed to the desktop game (see aquaturn_desktop --help).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=auto
port=8080
desktop_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --web) mode=web; shift ;;
    --desktop) mode=desktop; shift ;;
    --port) port="${2:?--port needs a number}"; mode=web; shift 2 ;;
    *) desktop_args+=("$1"); shift ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "play: --port must be a number, not '$port'" >&2; exit 2 ;; esac
if [ "$mode" = auto ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then mode=desktop; else mode=web; fi
fi

if [ "$mode" = desktop ]; then
  bash scripts/setup.sh
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" \
    --target aquaturn_desktop masks sounds font >/dev/null
  exec ./build/release/aquaturn_desktop "${desktop_args[@]}"
fi

if [ ${#desktop_args[@]} -ne 0 ]; then
  echo "play: ${desktop_args[*]}: options of the desktop game; the browser game takes --port N" >&2
  exit 2
fi
bash scripts/web.sh >/dev/null
echo "Aquaturn is at http://127.0.0.1:$port/  (Ctrl-C stops it)"
exec bash scripts/serve.sh --port "$port" --dir build/web/site
