#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A second start that hands over to a running calculator, beside a minimal Qt program
# that creates its application object, connects to a local socket and exits
# (bench_minimal_handover), in interleaved rounds under Xvfb; each is timed from its
# launch to its end.
# Usage: second-start.sh BUILD_DIR [DISPLAY] [ROUNDS]
# Prints medians with ranges and the median of the per-round ratios.
set -uo pipefail
build="$1" display="${2:-:13}" rounds="${3:-14}"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/e2e/lib.sh"
work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
minimal="$build/bench/justone/bench_minimal_handover"
e2e_start_display "$display" || exit 1

"$minimal" listen "$work/socket" &
E2E_PIDS+=($!)
mkdir -p "$work/second"
cp "$build/app/zembocalc" "$work/second/"
e2e_start_app "$build/app/zembocalc" "$work/first"
e2e_wait_window "zemboCalc - zemboWare" || exit 1
sleep 1

# Microseconds from launch to end; "fail" when the program did not end with 0.
timed() {
    local start end
    start=${EPOCHREALTIME/[.,]/}
    "$@" >/dev/null 2>&1 || { echo fail; return; }
    end=${EPOCHREALTIME/[.,]/}
    echo $((end - start))
}

: >"$work/rounds.txt"
for ((i = 0; i < rounds; i++)); do
    app=$(XDG_RUNTIME_DIR="$work/first/run" XDG_CONFIG_HOME="$work/second/config" timed "$work/second/zembocalc")
    ref=$(timed "$minimal" "$work/socket")
    echo "$app $ref" >>"$work/rounds.txt"
done
if grep -q fail "$work/rounds.txt"; then
    echo "some starts failed:" >&2
    cat "$work/rounds.txt" >&2
    exit 1
fi
kill -0 "$E2E_APP_PID" 2>/dev/null || { echo "the running calculator ended" >&2; exit 1; }

summary() { sort -g | awk '{a[NR]=$1} END {m=(NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2;
                                          printf "%.2f (%.2f-%.2f)", m, a[1], a[NR]}'; }
echo "second start to its end, $rounds interleaved rounds, median (range):"
echo "  minimal Qt program (application object, local socket) $(awk '{print $2 / 1000}' "$work/rounds.txt" | summary) ms"
echo "  zembocalc handing over                                  $(awk '{print $1 / 1000}' "$work/rounds.txt" | summary) ms," \
     "ratio within each round $(awk '{print $1 / $2}' "$work/rounds.txt" | summary)"
