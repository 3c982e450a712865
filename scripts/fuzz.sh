#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer and UBSan) and runs each one
# for a bounded time from the seed corpus in fuzz/corpus.
#   bash scripts/fuzz.sh [SECONDS] [TARGET ...]   default: 20 s each; targets layout tuning mask settings link
# New inputs go to build/fuzz/corpus/TARGET (the seed corpus in the repo is never changed);
# a crash is written to build/fuzz/crash-* and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(layout tuning mask settings link)
jobs=${FUZZ_BUILD_JOBS:-3}

cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz -j "$jobs"

status=0
for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$t"
  echo "fuzz: $t for ${seconds} s"
  if ! ./build/fuzz/fuzz_"$t" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="build/fuzz/crash-$t-" \
      "build/fuzz/corpus/$t" "fuzz/corpus/$t" 2>"build/fuzz/$t.log"; then
    echo "fuzz: $t FAILED (see build/fuzz/$t.log and build/fuzz/crash-$t-*)"
    tail -n 40 "build/fuzz/$t.log"
    status=1
  else
    grep -E "stat::number_of_executed_units" "build/fuzz/$t.log" || true
  fi
done
exit $status
