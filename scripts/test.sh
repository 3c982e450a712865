#!/usr/bin/env bash
# The test command (CI runs it: .ci/run): sets up, builds and runs every test.
#   bash scripts/test.sh            every stage
#   bash scripts/test.sh --quick    the check before a commit: format, the release build of the
#                                   game and its tests, the tests, every layout in the simulation
#   bash scripts/test.sh STAGE ...  the named stages and the stages they need
# A stage starts as soon as the stages it needs have passed, so several run at once; each one's
# output goes to build/stages/STAGE.log (printed when it fails). At the end a table gives each
# stage's wall time and the processor time of its programs. One line per stage below: name, the
# stages it needs, the command.
# AQUATURN_JOBS sets the build and test parallelism (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${AQUATURN_JOBS:-$(nproc 2>/dev/null || echo 2)}
export AQUATURN_JOBS=$jobs

# The builds yield the processor to the tests that run beside them (the desktop and browser
# tests wait on frames).
build="nice -n 5"

# The desktop game is built where SDL2 is installed.
desktop_target() {
  grep -q '/aquaturn_desktop\.dir$' build/release/CMakeFiles/TargetDirectories.txt && echo aquaturn_desktop || true
}

names=()
declare -A needs command
stage() { names+=("$1"); needs[$1]=$2; command[$1]=$3; }

stage format    ""       'bash scripts/format.sh'
# The release build (g++, warnings as errors) in three steps: the command line, which the
# browser build and the level checks need; what the tests run (the tests, the desktop game);
# then the rest (the benchmarks, every header compiled alone).
stage tool      ""       'cmake --preset release >/dev/null && $build cmake --build --preset release -j "$jobs" --target aquaturn masks font'
stage tests     "tool"   '$build cmake --build --preset release -j "$jobs" --target aquaturn_tests $(desktop_target)'
stage release   "tests"  '$build cmake --build --preset release -j "$jobs"'
stage ctest     "tests"  'ctest --preset release -j "$jobs"'
# Every layout: proven by the solver and won in the real simulation with its solution.
stage levels    "tool"   './build/release/aquaturn levels --jobs 0'
# The daily puzzles of the 365 dates from a fixed start: made, proven by the solver, won by the water.
stage daily     "tool"   './build/release/aquaturn daily --check --from 2027-01-01 --days 365 --jobs 0 >/dev/null'
# The desktop game in a virtual display: a click turns a piece; screenshots in build/artifacts.
stage desktop   "tests"  'bash tests/desktop/desktop_test.sh build/release'
# The browser game, then the golden plays and sounds in both its builds' WebAssembly (plain and
# vector) under node, then the browser tests on a phone-sized chromium (screenshots in
# build/artifacts). Its compiling waits for nothing; the data package, made with the native
# tool, and the links wait for the tool.
stage webobj    ""       'cmake --preset web >/dev/null && $build cmake --build --preset web -j "$jobs" --target web_objects'
stage web       "tool webobj" '$build cmake --build --preset web -j "$jobs"'
stage webdigest "web"    'node build/web/aquaturn_web_digest.js && node build/web/aquaturn_web_digest_simd.js'
stage e2e       "web"    'bash scripts/e2e.sh'
# clang with AddressSanitizer and UBSan: every test, the golden digests among them (the water
# must come out bit for bit as with g++), and the fuzz targets, built in the same graph.
stage sanitize  ""       '$build cmake --preset sanitize >/dev/null && $build cmake --build --preset sanitize -j "$jobs"'
stage sanctest  "sanitize" 'ctest --preset sanitize -j "$jobs"'
# The readers of layouts, tuning, masks, settings, level links, records and service settings under
# libFuzzer, 15 s each, all at once.
stage fuzz      "sanitize" 'AQUATURN_FUZZ_DIR=build/sanitize/fuzz bash scripts/fuzz.sh 15'
# The build a user starts the ordinary way (CMake's defaults, -O3, warnings not errors): it
# builds and its tests pass.
stage plain     ""       '$build cmake -S . -B build/plain -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null && $build cmake --build build/plain -j "$jobs" && ctest --test-dir build/plain -j "$jobs" --output-on-failure'

quick=(format ctest levels)
wanted=()
case "${1:-}" in
  --quick) wanted=("${quick[@]}") ;;
  "") wanted=("${names[@]}") ;;
  *) wanted=("$@") ;;
esac

# The wanted stages and everything they need.
declare -A run
add() {
  [ -n "${command[$1]+x}" ] || { echo "test: no stage \"$1\" (stages: ${names[*]})" >&2; exit 2; }
  [ -n "${run[$1]+x}" ] && return
  run[$1]=1
  local n
  for n in ${needs[$1]}; do add "$n"; done
}
for w in "${wanted[@]}"; do add "$w"; done

bash scripts/setup.sh
mkdir -p build/stages
rm -f build/stages/*.times
declare -A state started took pid_of
for n in "${names[@]}"; do [ -n "${run[$n]+x}" ] && state[$n]=waiting; done
t0=$(date +%s.%N)
now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", b - a }'; }

launch_ready() {
  local n d ready
  for n in "${names[@]}"; do
    [ "${state[$n]:-}" = waiting ] || continue
    ready=1
    for d in ${needs[$n]}; do
      case "${state[$d]}" in
        passed) ;;
        failed | skipped) state[$n]=skipped; echo "test: $n skipped ($d did not pass)"; ready=0; break ;;
        *) ready=0 ;;
      esac
    done
    [ $ready = 1 ] || continue
    state[$n]=running
    started[$n]=$(now)
    echo "test: $n started"
    # `times` gives the processor time of everything the stage ran and waited for.
    (set +e; eval "${command[$n]}"; status=$?; times >"build/stages/$n.times"; exit $status) \
      >"build/stages/$n.log" 2>&1 &
    pid_of[$!]=$n
  done
}

running() {
  local n
  for n in "${names[@]}"; do [ "${state[$n]:-}" = running ] && return 0; done
  return 1
}

launch_ready
while running; do
  status=0
  done_pid=
  wait -n -p done_pid || status=$?
  [ -n "$done_pid" ] || { echo "test: lost track of the running stages" >&2; exit 1; }
  n=${pid_of[$done_pid]}
  took[$n]=$(seconds "${started[$n]}" "$(now)")
  if [ $status = 0 ]; then
    state[$n]=passed
    echo "test: $n passed in ${took[$n]} s"
  else
    state[$n]=failed
    echo "test: $n FAILED in ${took[$n]} s (exit $status); the end of build/stages/$n.log:"
    tail -n 60 "build/stages/$n.log" | sed 's/^/  | /'
  fi
  launch_ready
done

# The user and system seconds of the stage's shell and its programs, from `times`.
cpu_of() {
  [ -f "build/stages/$1.times" ] || { echo -; return; }
  tr ' ' '\n' <"build/stages/$1.times" |
    awk -F'[ms]' 'NF >= 2 && $1 != "" { sum += $1 * 60 + $2 } END { printf "%.0f", sum }'
}

total=$(seconds "$t0" "$(now)")
echo
echo "stage      wall s   cpu s  result"
failed=0
cpu_total=0
for n in "${names[@]}"; do
  [ -n "${state[$n]:-}" ] || continue
  cpu=$(cpu_of "$n")
  [ "$cpu" = - ] || cpu_total=$((cpu_total + cpu))
  printf '%-10s %6s  %6s  %s\n' "$n" "${took[$n]:--}" "$cpu" "${state[$n]}"
  [ "${state[$n]}" = passed ] || failed=1
done
printf '%-10s %6s  %6s  %s\n' total "$total" "$cpu_total" "$([ $failed = 0 ] && echo passed || echo FAILED)"
exit $failed
