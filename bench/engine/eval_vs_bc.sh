#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times zembocalc-eval, bc -l and a plain long-double evaluator (plain_eval, built
# beside the benchmarks) on the same 100,000 lines of arithmetic and prints the
# lines per second of each and zembocalc-eval's ratio to the other two. Figures only.
# Usage: eval_vs_bc.sh [path/to/zembocalc-eval] [lines] [path/to/plain_eval]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
eval_bin=${1:-$here/../../build/app/zembocalc-eval}
lines=${2:-100000}
plain_bin=${3:-$(dirname "$eval_bin")/../bench/engine/plain_eval}
command -v bc >/dev/null || { echo "bc is not installed" >&2; exit 1; }
[[ -x $eval_bin ]] || { echo "no zembocalc-eval at $eval_bin" >&2; exit 1; }
[[ -x $plain_bin ]] || { echo "no plain_eval at $plain_bin (build the benchmarks)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Mixed arithmetic all three read alike: + - * / and brackets, decimals.
awk -v n="$lines" 'BEGIN {
  srand(42)
  for (i = 0; i < n; i++) {
    a = int(rand() * 10000) / 100; b = int(rand() * 1000) + 1; c = int(rand() * 100) / 10 + 1
    d = int(rand() * 50)
    printf "(%s+%d)*%s/%d-%d\n", a, b, c, b, d
  }
}' > "$work/input.txt"

now() { date +%s%N; }
# The fastest of five runs of each, taken in turns, so that a load on the shared
# machine falls on all three alike.
declare -A best
for _ in 1 2 3 4 5; do
  for name in eval bc plain; do
    case $name in
      eval) cmd=("$eval_bin" --separator .) ;;
      bc) cmd=(bc -l) ;;
      plain) cmd=("$plain_bin") ;;
    esac
    start=$(now)
    "${cmd[@]}" < "$work/input.txt" > "$work/out-$name.txt"
    t=$(( $(now) - start ))
    if [[ -z ${best[$name]:-} ]] || (( t < best[$name] )); then best[$name]=$t; fi
  done
done

rate() { echo "$lines * 1000000000 / $1" | bc; }
seconds() { echo "scale=3; $1 / 1000000000" | bc -l; }
printf 'lines:          %d\n' "$lines"
for name in eval bc plain; do
  case $name in
    eval) label='zembocalc-eval:' ;;
    bc) label='bc -l:' ;;
    plain) label='plain_eval:' ;;
  esac
  printf '%-15s %8.3f s  %10d lines/s\n' "$label" "$(seconds "${best[$name]}")" "$(rate "${best[$name]}")"
done
printf 'ratio to bc:    %8.2f x   (target at least 2.5)\n' "$(echo "${best[bc]} / ${best[eval]}" | bc -l)"
printf 'ratio to plain: %8.2f x   (target at least 0.8)\n' "$(echo "${best[plain]} / ${best[eval]}" | bc -l)"
