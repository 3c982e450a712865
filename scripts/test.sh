#!/usr/bin/env bash
# Sets up, builds and runs every test: the release build, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

# Every C++ file in the layout of .clang-format.
bash scripts/format.sh

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
# Every layout: proven by the solver and won in the real simulation with its solution.
./build/release/aquaturn levels --jobs 0
# The daily puzzles of the 365 dates from a fixed start: made, proven by the solver, won by the water.
./build/release/aquaturn daily --check --from 2027-01-01 --days 365 --jobs 0 >/dev/null
# The desktop game in a virtual display: a click turns a piece; screenshots in build/artifacts.
bash tests/desktop/desktop_test.sh build/release

# clang must reproduce the g++ build's water bit for bit (the golden digests); tests only.
cmake --preset clang >/dev/null
cmake --build --preset clang -j "$jobs"
ctest --preset clang -j "$jobs"

cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"

# The browser game: the WebAssembly build, then the browser tests on a phone-sized chromium
# (screenshots in build/artifacts).
bash scripts/web.sh
# Both browser builds' WebAssembly (plain and vector) must reproduce the golden digests too (a
# few seconds of node each).
node build/web/aquaturn_web_digest.js
node build/web/aquaturn_web_digest_simd.js
bash scripts/e2e.sh

# The readers of layouts, tuning, masks and settings under libFuzzer, a short bounded run each.
bash scripts/fuzz.sh 15
