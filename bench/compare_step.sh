#!/usr/bin/env bash
# Times the fixed step of this build against an older commit's, alternating the two benchmark
# binaries on one pinned core, and prints a table of medians: old step, new step, floor and
# their ratios at each particle count.
#
#   bash bench/compare_step.sh [--base COMMIT] [--rounds N] [--core N] [--min-time S] [--web]
#
# The older commit is checked out and built under build/compare/ (kept for the next run).
# Needs the release build of this tree (cmake --preset release && cmake --build --preset
# release). On a shared machine read the ratios, not the times.
#
# --web adds the browser's two builds to each round, on the same core: the plain and the vector
# WebAssembly under node (build/web/aquaturn_web_digest{,_simd}.js --steps) and, when tests/e2e's
# playwright-core is installed, both in headless chromium (bench/web_step.mjs); a second table
# gives their steps and their ratios to this tree's native step. Needs bash scripts/web.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

base=3e3dfbc
rounds=5
core=0
min_time=0.5
web=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --base) base="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --core) core="$2"; shift 2 ;;
    --min-time) min_time="$2"; shift 2 ;;
    --web) web=1; shift ;;
    *) echo "compare_step.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

new_bench=build/release/aquaturn_bench
if [[ ! -x "$new_bench" ]]; then
  echo "compare_step.sh: $new_bench is missing; build the release preset first" >&2
  exit 1
fi
commit=$(git rev-parse --verify "$base^{commit}")
tree="build/compare/${commit:0:12}"
if [[ ! -d "$tree" ]]; then
  git worktree add --detach "$tree" "$commit" >/dev/null
fi
(cd "$tree" && cmake --preset release >/dev/null && cmake --build --preset release --target aquaturn_bench >/dev/null)
old_bench="$tree/build/release/aquaturn_bench"
chromium=0
if [[ $web == 1 ]]; then
  for f in build/web/aquaturn_web_digest.js build/web/aquaturn_web_digest_simd.js; do
    if [[ ! -f $f ]]; then
      echo "compare_step.sh: $f is missing; build the browser game first (bash scripts/web.sh)" >&2
      exit 1
    fi
  done
  if [[ -d tests/e2e/node_modules/playwright-core ]]; then chromium=1; fi
fi

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((round = 0; round < rounds; ++round)); do
  for side in old new; do
    bench=$old_bench
    filter='BM_FixedStep/'
    if [[ $side == new ]]; then
      bench=$new_bench
      filter='BM_FixedStep/|BM_Floor/'
    fi
    taskset -c "$core" "$bench" --benchmark_filter="$filter" --benchmark_min_time="$min_time" \
      --benchmark_format=csv 2>/dev/null | sed "s/^/$side,/" >>"$results"
  done
  if [[ $web == 1 ]]; then
    # The same CSV shape as the benchmark's: side,name,iterations,real,cpu,unit.
    for build in plain simd; do
      suffix=""
      [[ $build == simd ]] && suffix=_simd
      taskset -c "$core" node "build/web/aquaturn_web_digest$suffix.js" --steps 20 |
        sed "s/^\(BM_[^,]*\),\(.*\)/node-$build,\1,1,\2,\2,us/" >>"$results"
    done
    if [[ $chromium == 1 ]]; then
      taskset -c "$core" node bench/web_step.mjs --blocks 20 |
        sed "s/^\([^,]*\),\([^,]*\),\(.*\)/\1,\2,1,\3,\3,us/" >>"$results"
    fi
  fi
done

python3 - "$results" "$base" <<'EOF'
import csv, statistics, sys
times = {}
for row in csv.reader(open(sys.argv[1])):
    if len(row) < 5 or not row[1].startswith('BM_'):
        continue
    side, name = row[0], row[1]
    unit = row[5] if len(row) > 5 else 'us'
    scale = {'ns': 1e-3, 'us': 1.0, 'ms': 1e3}.get(unit, 1.0)
    times.setdefault((side, name), []).append(float(row[3]) * scale)
def median(side, name):
    values = times.get((side, name))
    return statistics.median(values) if values else float('nan')
print(f"| particles | step, {sys.argv[2]} | step | ratio | floor | step / floor |")
print("|---|---|---|---|---|---|")
for n in (250, 500, 1000, 1500):
    old = median('old', f'BM_FixedStep/{n}')
    new = median('new', f'BM_FixedStep/{n}')
    floor = median('new', f'BM_Floor/{n}')
    print(f"| {n} | {old:.0f} us | {new:.0f} us | {new / old:.2f} | {floor:.1f} us | {new / floor:.1f} |")
sides = [s for s in ('node-plain', 'node-simd', 'chromium-plain', 'chromium-simd')
         if any(k[0] == s for k in times)]
if sides:
    print()
    print("| particles | native | " + " | ".join(f"{s} (x native)" for s in sides) + " | node simd / plain |")
    print("|---|---|" + "---|" * len(sides) + "---|")
    for n in (250, 500, 1000, 1500):
        name = f'BM_FixedStep/{n}'
        native = median('new', name)
        cells = [f"{median(s, name):.0f} us ({median(s, name) / native:.2f})" for s in sides]
        ratio = median('node-simd', name) / median('node-plain', name)
        print(f"| {n} | {native:.0f} us | " + " | ".join(cells) + f" | {ratio:.2f} |")
EOF
