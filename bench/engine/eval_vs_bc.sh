#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times zembocalc-eval and bc -l on the same 100,000 lines of arithmetic and
# prints the lines per second of each and their ratio. Figures only.
# Usage: eval_vs_bc.sh [path/to/zembocalc-eval] [lines]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
eval_bin=${1:-$here/../../build/app/zembocalc-eval}
lines=${2:-100000}
command -v bc >/dev/null || { echo "bc is not installed" >&2; exit 1; }
[[ -x $eval_bin ]] || { echo "no zembocalc-eval at $eval_bin" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Mixed arithmetic both programs read alike: + - * / and brackets, decimals.
awk -v n="$lines" 'BEGIN {
  srand(42)
  for (i = 0; i < n; i++) {
    a = int(rand() * 10000) / 100; b = int(rand() * 1000) + 1; c = int(rand() * 100) / 10 + 1
    d = int(rand() * 50)
    printf "(%s+%d)*%s/%d-%d\n", a, b, c, b, d
  }
}' > "$work/input.txt"

seconds() { # command... -> elapsed seconds, the fastest of three runs (a shared machine is noisy)
  local start end t best=""
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$@" < "$work/input.txt" > "$work/out.txt"
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [[ -z $best ]] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  echo "$best"
}

t_eval=$(seconds "$eval_bin" --separator .)
t_bc=$(seconds bc -l)
rate() { echo "scale=0; $lines / $1" | bc -l; }
r_eval=$(rate "$t_eval")
r_bc=$(rate "$t_bc")
printf 'lines:          %d\n' "$lines"
printf 'zembocalc-eval: %8.3f s  %10d lines/s\n' "$t_eval" "$r_eval"
printf 'bc -l:          %8.3f s  %10d lines/s\n' "$t_bc" "$r_bc"
printf 'ratio:          %8.2f x\n' "$(echo "$t_bc / $t_eval" | bc -l)"
