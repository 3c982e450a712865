#!/usr/bin/env bash
# Sets up, builds and plays. Until the windowed front ends exist this plays headless from
# level 1, tapping in each layout's recorded solution, and prints the game's state every second.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target aquaturn masks >/dev/null
exec ./build/release/aquaturn run --level 1 --solve --time 60 --interval 50 "$@"
