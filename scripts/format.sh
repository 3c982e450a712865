#!/usr/bin/env bash
# Checks (default) or applies (--fix) the repository's clang-format layout on every C++ file.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
jobs=${AQUATURN_JOBS:-$(nproc 2>/dev/null || echo 2)}
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# One clang-format per few files, on every core; each prints the files that differ.
mapfile -t bad < <(printf '%s\0' "${files[@]}" | xargs -0 -n 8 -P "$jobs" sh -c \
  'for f; do clang-format "$f" | cmp -s - "$f" || echo "$f"; done' check | sort)
if [ ${#bad[@]} -ne 0 ]; then
  echo "format: ${#bad[@]} file(s) differ from .clang-format (run: bash scripts/format.sh --fix):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "format: ${#files[@]} files follow .clang-format"
