#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Memory per Enter in a long session, the calculator's window beside a bare QPlainTextEdit
# given the same edits, in interleaved rounds under Xvfb.
# Usage: pad-memory.sh BUILD_DIR [DISPLAY] [ROUNDS] [ENTERS]
# Prints each side's median growth (resident and heap in use) with its range, and the ratio.
set -uo pipefail
build="$1" display="${2:-:12}" rounds="${3:-3}" enters="${4:-20000}"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/e2e/lib.sh"
trap e2e_cleanup EXIT
e2e_start_display "$display" || exit 1

work=$(mktemp -d)
# "<what>: N Enters, resident +R KiB (...), in use +U KiB (...)" -> "R U"
figures() { sed -n 's/.*resident +\([0-9-]*\) KiB.*in use +\([0-9-]*\) KiB.*/\1 \2/p'; }
for ((i = 0; i < rounds; i++)); do
    "$build/bench/ui/bench_pad_memory" window "$enters" 2>/dev/null | figures >>"$work/window.txt"
    "$build/bench/ui/bench_pad_memory" bare "$enters" 2>/dev/null | figures >>"$work/bare.txt"
done

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
range() { sort -n | awk 'NR==1 {lo=$1} {hi=$1} END {print lo "-" hi}'; }
report() {
    local column="$1" name="$2" w b
    w=$(cut -d' ' -f"$column" "$work/window.txt" | median)
    b=$(cut -d' ' -f"$column" "$work/bare.txt" | median)
    echo "$name growth over $enters Enters, median of $rounds: window ${w} KiB ($(cut -d' ' -f"$column" "$work/window.txt" | range)," \
         "$(echo "scale=3; $w / $enters" | bc) KiB/Enter), bare editor ${b} KiB ($(cut -d' ' -f"$column" "$work/bare.txt" | range))," \
         "ratio $(echo "scale=2; $w / $b" | bc)"
}
report 1 "resident"
report 2 "heap in use"
rm -rf "$work"
