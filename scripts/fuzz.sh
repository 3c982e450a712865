#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer and UBSan) and runs each one
# for a bounded time from the seed corpus in fuzz/corpus, all targets at once (one core each).
#   bash scripts/fuzz.sh [SECONDS] [TARGET ...]   default: 20 s each; targets layout tuning mask settings link record services
# With AQUATURN_FUZZ_DIR=DIR the targets already built there are run (the test command passes
# build/sanitize/fuzz, where the sanitize preset builds them beside the tests); otherwise they are
# built alone in build/fuzz.
# New inputs go to build/fuzz/corpus/TARGET (the seed corpus in the repo is never changed);
# a crash is written to build/fuzz/crash-* and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(layout tuning mask settings link record services)
jobs=${FUZZ_BUILD_JOBS:-3}

bin=${AQUATURN_FUZZ_DIR:-}
if [ -z "$bin" ]; then
  bin=build/fuzz
  cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build build/fuzz -j "$jobs"
fi
mkdir -p build/fuzz

pids=()
for t in "${targets[@]}"; do
  [ -x "$bin/fuzz_$t" ] || { echo "fuzz: $bin/fuzz_$t is not built"; exit 1; }
  mkdir -p "build/fuzz/corpus/$t"
  echo "fuzz: $t for ${seconds} s"
  "$bin/fuzz_$t" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/crash-$t-" \
    "build/fuzz/corpus/$t" "fuzz/corpus/$t" 2>"build/fuzz/$t.log" &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if ! wait "${pids[$i]}"; then
    echo "fuzz: $t FAILED (see build/fuzz/$t.log and build/fuzz/crash-$t-*)"
    tail -n 40 "build/fuzz/$t.log"
    status=1
  else
    echo "fuzz: $t: $(grep -E "stat::number_of_executed_units" "build/fuzz/$t.log" || echo "no stats")"
  fi
done
exit $status
