#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak resident size and time of zembocalc-eval on lines of 10 MB, or of the size
# given (GNU time's maximum resident set size, the fastest of three runs); lines
# that succeed and lines that fail. Figures only.
# Usage: long_lines.sh [path/to/zembocalc-eval] [megabytes]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
eval_bin=${1:-$here/../../build/app/zembocalc-eval}
megabytes=${2:-10}
[[ -x /usr/bin/time ]] || { echo "GNU time (/usr/bin/time) is not installed" >&2; exit 1; }
[[ -x $eval_bin ]] || { echo "no zembocalc-eval at $eval_bin" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

line() { # piece last -> a line of about the size, repeating piece
  python3 -c "import sys; n = $megabytes << 20; p = sys.argv[1]; sys.stdout.write(p * (n // len(p)) + sys.argv[2] + '\n')" "$1" "$2"
}
nested() {
  python3 -c "import sys; n = ($megabytes << 20) // 2; sys.stdout.write('(' * n + '1' + ')' * n + '\n')"
}

printf '%-22s %10s %10s %8s\n' line bytes seconds 'peak MiB'
measure() { # name file
  local bytes best_t="" best_m=""
  bytes=$(stat -c %s "$2")
  for _ in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$work/time" "$eval_bin" --separator . < "$2" > /dev/null || true
    read -r t m < <(tail -n 1 "$work/time")
    if [[ -z $best_t ]] || (( $(echo "$t < $best_t" | bc -l) )); then best_t=$t; best_m=$m; fi
  done
  printf '%-22s %10d %10s %8.1f\n' "$1" "$bytes" "$best_t" "$(echo "$best_m / 1024" | bc -l)"
}
line '1+' 1 > "$work/sum"; measure '1+1+...' "$work/sum"
line 'sin(1)+' 1 > "$work/sin"; measure 'sin(1)+...' "$work/sin"
line '(1.5*2-0.25)/3+' 1 > "$work/mixed"; measure '(1.5*2-0.25)/3+...' "$work/mixed"
line '(1/3)+' 1 > "$work/third"; measure '(1/3)+...' "$work/third"
line '1/3+' 1 > "$work/nogroups"; measure '1/3+...' "$work/nogroups"
nested > "$work/nested"; measure '((((1))))' "$work/nested"
line '1+' '1/0' > "$work/fails"; measure '1+...+1/0' "$work/fails"
{ printf '1/0+'; line '1+' 1; } > "$work/failsfirst"; measure '1/0+1+...' "$work/failsfirst"
line 'sin(1)+' '1/0' > "$work/sinfails"; measure 'sin(1)+...+1/0' "$work/sinfails"
line '1+' '2(3)' > "$work/sidebyside"; measure '1+...+2(3)' "$work/sidebyside"
