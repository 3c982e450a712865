#!/usr/bin/env bash
# Sets up, builds the browser game and serves it on this machine only:
#   bash scripts/play.sh [--port N]      (default 8080)
# then open the printed address in a browser (a phone-sized window plays best).
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    *) echo "play: unknown option $1 (use --port N)" >&2; exit 2 ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "play: --port must be a number, not '$port'" >&2; exit 2 ;; esac
bash scripts/web.sh >/dev/null
echo "Aquaturn is at http://127.0.0.1:$port/  (Ctrl-C stops it)"
exec bash scripts/serve.sh --port "$port" --dir build/web/site
