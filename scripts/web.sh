#!/usr/bin/env bash
# Builds the browser game into build/web/site: first the native `aquaturn` (it makes the masks,
# the font atlas and the icons at build time), then the WebAssembly build of the `web` preset.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${AQUATURN_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target aquaturn masks font >/dev/null
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
