#!/usr/bin/env bash
# Times the fixed step of this build against an older commit's, alternating the two benchmark
# binaries on one pinned core, and prints a table of medians: old step, new step, floor and
# their ratios at each particle count.
#
#   bash bench/compare_step.sh [--base COMMIT] [--rounds N] [--core N] [--min-time S]
#
# The older commit is checked out and built under build/compare/ (kept for the next run).
# Needs the release build of this tree (cmake --preset release && cmake --build --preset
# release). On a shared machine read the ratios, not the times.
set -euo pipefail
cd "$(dirname "$0")/.."

base=3e3dfbc
rounds=5
core=0
min_time=0.5
while [[ $# -gt 0 ]]; do
  case "$1" in
    --base) base="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --core) core="$2"; shift 2 ;;
    --min-time) min_time="$2"; shift 2 ;;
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
EOF
