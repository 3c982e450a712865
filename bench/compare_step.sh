#!/usr/bin/env bash
# Times the fixed step of this build against an older commit's, alternating the two benchmark
# binaries on one pinned core, and prints two tables of medians: the old step, the new step and
# their ratio, the floor and the contact pass inside the new step (BM_StepProfile) over it, at
# each particle count; then each pass's share of the new step.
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

base=59efcf2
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
