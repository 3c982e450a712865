#!/usr/bin/env bash
# Serves the built web game on loopback with Python's static server (its types: application/wasm
# for .wasm, text/javascript for the game and the service worker, application/manifest+json).
#   bash scripts/serve.sh [--port N] [--dir DIR]     (default 8080 and build/web/site)
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080
dir=build/web/site
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --dir) dir="${2:?--dir needs a folder}"; shift 2 ;;
    *) echo "serve: unknown option $1 (use --port N, --dir DIR)" >&2; exit 2 ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "serve: --port must be a number, not '$port'" >&2; exit 2 ;; esac
if [ ! -f "$dir/index.html" ]; then
  echo "serve: $dir/index.html is missing; build the web game first (bash scripts/web.sh)" >&2
  exit 1
fi
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dir"
