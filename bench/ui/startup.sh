#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up to the first shown window, and resident memory once it is up, for the
# calculator and for a minimal Qt Widgets program, measured side by side under Xvfb.
# Usage: startup.sh BUILD_DIR [DISPLAY] [ROUNDS]
# Prints the median of each, and the ratio and difference the figures are judged by.
set -uo pipefail
build="$1" display="${2:-:11}" rounds="${3:-10}"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/e2e/lib.sh"
trap e2e_cleanup EXIT

work=$(mktemp -d)
e2e_start_display "$display" || exit 1

# One start: milliseconds until the window is visible, then its resident kilobytes.
measure() {
    local bin="$1" title="$2" dir="$3" start end rss
    mkdir -p "$dir" && cp "$bin" "$dir/"
    start=$(date +%s%N)
    e2e_start_app "$dir/$(basename "$bin")" "$dir"
    until xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; do
        kill -0 "$E2E_APP_PID" 2>/dev/null || { echo "fail"; return; }
        sleep 0.002
    done
    end=$(date +%s%N)
    sleep 1
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$E2E_APP_PID/status")
    kill "$E2E_APP_PID" 2>/dev/null
    wait "$E2E_APP_PID" 2>/dev/null
    echo "$(( (end - start) / 1000000 )) $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

: >"$work/app.txt"; : >"$work/minimal.txt"
for ((i = 0; i < rounds; i++)); do
    rm -rf "$work/a" "$work/m"
    measure "$build/app/zembocalc" "zemboCalc - zemboWare" "$work/a" >>"$work/app.txt"
    measure "$build/bench/ui/bench_minimal_window" "minimal window" "$work/m" >>"$work/minimal.txt"
done

app_ms=$(cut -d' ' -f1 "$work/app.txt" | median)
min_ms=$(cut -d' ' -f1 "$work/minimal.txt" | median)
app_kb=$(cut -d' ' -f2 "$work/app.txt" | median)
min_kb=$(cut -d' ' -f2 "$work/minimal.txt" | median)
echo "start-up to window, median of $rounds: zembocalc ${app_ms} ms, minimal ${min_ms} ms, ratio $(echo "scale=2; $app_ms / $min_ms" | bc)"
echo "resident memory, median: zembocalc ${app_kb} KiB, minimal ${min_kb} KiB, difference $(( ${app_kb%.*} - ${min_kb%.*} )) KiB"
rm -rf "$work"
