#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start to first paint, and resident memory once the window is up, of the calculator and
# of a minimal Qt Widgets program (bench_minimal_window), in interleaved rounds under Xvfb.
# The first paint is the moment a program first puts pixels on its window, noted by the
# preloaded bench_first_paint.so. Each round starts the calculator twice: in an empty
# folder (a first start) and in one where it ran and closed before (settings and
# workspace present) and the minimal program once, the three in turn in the first place.
# Usage: startup.sh BUILD_DIR [DISPLAY] [ROUNDS]
# Prints medians with ranges, the median of the per-round ratios, and the memory difference.
set -uo pipefail
build="$1" display="${2:-:11}" rounds="${3:-14}"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/e2e/lib.sh"
trap 'e2e_cleanup; rm -rf "$work"' EXIT
work=$(mktemp -d)
probe="$build/bench/ui/bench_first_paint.so"
# Each start runs from a folder of its own (the calculator keeps its files beside
# itself); the programs are copied once and linked into each folder, so that no start
# waits for a fresh copy to be written.
mkdir -p "$work/stage"
cp "$build/app/zembocalc" "$build/bench/ui/bench_minimal_window" "$work/stage/"
app="$work/stage/zembocalc" minimal="$work/stage/bench_minimal_window"
e2e_start_display "$display" || exit 1

# One start in folder DIR: "<microseconds to first paint> <resident KiB a second later>
# <processor microseconds used until the first paint>".
# END=term ends the program as a desktop session does (it saves), otherwise it is killed.
measure() {
    local bin="$1" dir="$2" end="${3:-kill}" start paint cpu rss pid i
    mkdir -p "$dir/run" "$dir/config" && chmod 700 "$dir/run"
    [[ -e "$dir/$(basename "$bin")" ]] || ln "$bin" "$dir/"
    rm -f "$dir/paint"
    start=${EPOCHREALTIME/[.,]/}
    FIRST_PAINT_FILE="$dir/paint" LD_PRELOAD="$probe" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config" \
        "$dir/$(basename "$bin")" >/dev/null 2>&1 &
    pid=$!
    for ((i = 0; i < 2000; i++)); do
        [[ -s "$dir/paint" ]] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.005
    done
    read -r paint cpu <"$dir/paint" 2>/dev/null
    sleep 1
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null)
    if [[ "$end" == term ]]; then kill -TERM "$pid"; else kill -KILL "$pid"; fi 2>/dev/null
    wait "$pid" 2>/dev/null
    [[ -n "$paint" && -n "$cpu" && -n "$rss" ]] && echo "$((paint - start)) $rss $cpu" || echo "fail fail fail"
}

# A folder where the calculator ran once and was ended as a session ends it.
measure "$app" "$work/seed" term >/dev/null
rm -f "$work/seed/$(basename "$app")"

: >"$work/rounds.txt"
for ((i = 0; i < rounds; i++)); do
    rm -rf "$work/first" "$work/again" "$work/minimal"
    cp -a "$work/seed" "$work/again"
    # The program that starts first in a round finds colder caches than the two after it:
    # each takes each place in turn.
    for ((k = 0; k < 3; k++)); do
        case $(((i + k) % 3)) in
        0) first=$(measure "$app" "$work/first") ;;
        1) again=$(measure "$app" "$work/again") ;;
        2) bare=$(measure "$minimal" "$work/minimal") ;;
        esac
    done
    echo "$first $again $bare" >>"$work/rounds.txt"
done
if grep -q fail "$work/rounds.txt"; then
    echo "some starts failed:" >&2
    cat "$work/rounds.txt" >&2
    exit 1
fi

# Columns: first us, KiB, cpu us; again us, KiB, cpu us; minimal us, KiB, cpu us.
column() { awk -v c="$1" '{print $c}' "$work/rounds.txt"; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
summary() { sort -g | awk '{a[NR]=$1} END {m=(NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2;
                                          printf "%.2f (%.2f-%.2f)", m, a[1], a[NR]}'; }
ms() { column "$1" | awk '{print $1 / 1000}' | summary; }
ratio() { awk -v a="$1" -v b="$2" '{print $a / $b}' "$work/rounds.txt" | summary; }
kib() { column "$1" | median; }
echo "start to first paint, $rounds interleaved rounds, median (range):"
echo "  minimal Qt program     $(ms 7) ms"
echo "  zembocalc, first start $(ms 1) ms, ratio to minimal within each round $(ratio 1 7)"
echo "  zembocalc, later start $(ms 4) ms, ratio to minimal within each round $(ratio 4 7)"
echo "processor time used until the first paint, median (range):"
echo "  minimal Qt program     $(ms 9) ms"
echo "  zembocalc, first start $(ms 3) ms, ratio within each round $(ratio 3 9)"
echo "  zembocalc, later start $(ms 6) ms, ratio within each round $(ratio 6 9)"
echo "resident memory a second after the first paint, median:"
above() { awk -v a="$(kib "$1")" -v b="$(kib 8)" 'BEGIN {printf "%+d KiB", a - b}'; }
echo "  minimal $(kib 8) KiB; zembocalc first start $(kib 2) KiB ($(above 2)), later start $(kib 5) KiB ($(above 5))"
