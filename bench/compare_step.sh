#!/usr/bin/env bash
# Times the fixed step of this build against an older commit's, alternating the two benchmark
# binaries on one pinned core, and prints two tables of medians: the old step, the new step and
# their ratio, the floor and the contact pass inside the new step (BM_StepProfile) over it, at
# each particle count; then each pass's share of the new step.
#
#   bash bench/compare_step.sh [--base COMMIT] [--rounds N] [--core N] [--min-time S]
#
# The older commit is checked out and built under build/compare/ (kept for the next run).
# Needs the release build of this tree (cmake --preset release && cmake --build --preset
# release). On a shared machine read the ratios, not the times.
set -euo pipefail
cd "$(dirname "$0")/.."

base=59efcf2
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
# One run per benchmark family: the CSV output wants the same counters in every row.
run() {
  taskset -c "$core" "$2" --benchmark_filter="$3" --benchmark_min_time="$min_time" \
    --benchmark_format=csv 2>/dev/null | sed "s/^/$1,/" >>"$results"
}
for ((round = 0; round < rounds; ++round)); do
  run old "$old_bench" 'BM_FixedStep/'
  run new "$new_bench" 'BM_FixedStep/'
  run new "$new_bench" 'BM_Floor/'
  run new "$new_bench" 'BM_StepProfile/'
done

python3 - "$results" "$base" <<'EOF'
import csv, statistics, sys
times = {}
counters = {}
header = None
for row in csv.reader(open(sys.argv[1])):
    if len(row) > 2 and row[1] == 'name':
        header = row[1:]
        continue
    if len(row) < 5 or not row[1].startswith('BM_'):
        continue
    side, name = row[0], row[1]
    unit = row[5] if len(row) > 5 else 'us'
    scale = {'ns': 1e-3, 'us': 1.0, 'ms': 1e3}.get(unit, 1.0)
    times.setdefault((side, name), []).append(float(row[3]) * scale)
    if header:
        for key, value in zip(header, row[1:]):
            if key.endswith('_us') or key.endswith('_share'):
                try:
                    counters.setdefault((side, name, key), []).append(float(value))
                except ValueError:
                    pass
def median(side, name):
    values = times.get((side, name))
    return statistics.median(values) if values else float('nan')
def counter(side, name, key):
    values = counters.get((side, name, key))
    return statistics.median(values) if values else float('nan')
sizes = (250, 500, 1000, 1500)
print(f"| particles | step, {sys.argv[2]} | step | ratio | floor | contacts in the step | contacts / floor |")
print("|---|---|---|---|---|---|---|")
for n in sizes:
    old = median('old', f'BM_FixedStep/{n}')
    new = median('new', f'BM_FixedStep/{n}')
    floor = median('new', f'BM_Floor/{n}')
    contacts = counter('new', f'BM_StepProfile/{n}', 'contacts_us')
    print(f"| {n} | {old:.1f} us | {new:.1f} us | {new / old:.2f} | {floor:.1f} us | "
          f"{contacts:.1f} us | {contacts / floor:.2f} |")
print()
passes = ('contacts', 'flow', 'walls', 'motion', 'squares', 'lists', 'recount', 'input', 'win')
print("| pass | " + " | ".join(str(n) for n in sizes) + " |")
print("|---|" + "---|" * len(sizes))
for p in passes:
    cells = []
    for n in sizes:
        share = counter('new', f'BM_StepProfile/{n}', p + '_share')
        us = counter('new', f'BM_StepProfile/{n}', p + '_us')
        cells.append(f"{100 * share:.0f} % ({us:.1f} us)")
    print(f"| {p} | " + " | ".join(cells) + " |")
EOF
