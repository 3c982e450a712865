#!/usr/bin/env bash
# Times two builds' benchmark binaries against each other: alternating rounds on one pinned core,
# one benchmark family at a time, and a table of the medians of their CPU times.
#
#   bash bench/compare_binaries.sh OLD_BENCH NEW_BENCH [ROUNDS] [CORE] [FAMILIES]
#
# FAMILIES are benchmark filters separated by ';' (default: the fixed step, the golden plays and
# the frame build). On a shared machine read the ratios, not the times.
set -euo pipefail
old=$1; new=$2; rounds=${3:-5}; core=${4:-3}; filter=${5:-'BM_FixedStep/;BM_GoldenPlay/;BM_FrameBuild/'}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
IFS=";" read -ra filters <<< "$filter"
for ((r=0;r<rounds;r++)); do for f in "${filters[@]}"; do
  for side in old new; do
    b=$old; [[ $side == new ]] && b=$new
    taskset -c $core $b --benchmark_filter="$f" --benchmark_min_time=0.3 --benchmark_format=csv 2>/dev/null | sed "s/^/$side,/" >> $out
  done
done; done
python3 - $out <<'PY'
import csv,statistics,sys
t={}
for row in csv.reader(open(sys.argv[1])):
    if len(row)<5 or not row[1].startswith('BM_'): continue
    t.setdefault((row[0],row[1]),[]).append(float(row[4]))
names=sorted({n for _,n in t}, key=lambda n:(n.split('/')[0], n))
print("| benchmark | main (us) | this (us) | ratio |"); print("|---|---|---|---|")
for n in names:
    o=statistics.median(t.get(('old',n),[float('nan')])); w=statistics.median(t.get(('new',n),[float('nan')]))
    print(f"| {n} | {o:.1f} | {w:.1f} | {w/o:.3f} |")
PY
