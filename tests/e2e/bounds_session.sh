#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's bounds under a real window manager: a first start opens 300 x 300
# centred even while the machine is busy, an error box during the show does not make
# the window grow, bounds larger than the screen open on it, and a workspace with a
# very long line keeps the stored place.
# Usage: bounds_session.sh ZEMBOCALC_BINARY ARTEFACT_DIR DISPLAY
set -uo pipefail
bin="$1" out="$2" display="${3:-:17}"
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$out" && mkdir -p "$out"
e2e_start_display "$display" || exit 1
openbox_pid="${E2E_PIDS[1]}"
screen_w=1024 screen_h=768

form_value() { tr -d '\r' <"$1/zembocalc.ini" | sed -n '/^\[form\]/,/^\[/p' | sed -n "s/^$2=//p" | head -n1; }
bounds() { echo "$(form_value "$1" left),$(form_value "$1" top) $(form_value "$1" width)x$(form_value "$1" height)"; }

# One run in DIR: start, let CHECK run (default: a short look), close, wait for the end.
run() {
    local dir="$1" check="${2:-true}"
    e2e_start_app "$bin" "$dir"
    [[ -n "${busy_cpu:-}" ]] && taskset -p -c "$busy_cpu" "$E2E_APP_PID" >/dev/null
    "$check" || fail "$dir: check failed"
    e2e_wait_window "zemboCalc - zemboWare" || fail "$dir: no window"
    sleep 0.5
    e2e_close_window
    # Sharing one processor with two busy loops, the exit can take a while.
    e2e_wait_exit 60
    [[ "$E2E_APP_RC" == 0 ]] || fail "$dir: ended with $E2E_APP_RC"
}

# A frame read while the window manager reparents the window (a busy machine makes
# that likely) once gave a 601 x 624 window or one at 0,0 with its title bar off the
# screen: the window manager, the program and two busy loops share one processor.
busy_cpu=$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')
taskset -p -c "$busy_cpu" "$openbox_pid" >/dev/null
busy=()
for i in 1 2; do
    taskset -c "$busy_cpu" bash -c 'while :; do :; done' &
    busy+=($!) E2E_PIDS+=($!)
done
centred="$(( (screen_w - 300) / 2 )),$(( (screen_h - 300) / 2 )) 300x300"
for n in $(seq 8); do
    run "$out/first$n"
    got=$(bounds "$out/first$n")
    [[ "$got" == "$centred" ]] || fail "first start $n saved $got, not $centred"
done

# A very long line in the workspace, a stored place: the window opens there.
mkdir -p "$out/long"
python3 -c "print('+'.join(['1'] * 150000))" >"$out/long/zembocalc.wrk"
printf '[form]\nleft=361\ntop=214\nwidth=300\nheight=300\n' >"$out/long/zembocalc.ini"
for n in 1 2; do
    run "$out/long"
    got=$(bounds "$out/long")
    [[ "$got" == "361,214 300x300" ]] || fail "long line: run $n saved $got"
done
kill "${busy[@]}" 2>/dev/null
unset busy_cpu

# A bad colour stops the show with an error box; answered late, the window does not
# grow by its frame.
mkdir -p "$out/badcolour"
printf '[pad]\nbkgcolor=ZZZ\n[form]\nleft=100\ntop=100\nwidth=300\nheight=300\n' >"$out/badcolour/zembocalc.ini"
answer_late() {
    e2e_wait_window "zemboCalc" || return 1
    sleep 6
    e2e_key Return
}
for n in 1 2; do
    run "$out/badcolour" answer_late
    got=$(bounds "$out/badcolour")
    [[ "$got" == "100,100 300x300" ]] || fail "bad colour: run $n saved $got"
done

# Bounds far larger than the screen open on it, clipped; a size without area opens
# as a first start does.
mkdir -p "$out/huge"
printf '[form]\nleft=-2252\ntop=40\nwidth=32767\nheight=136\n' >"$out/huge/zembocalc.ini"
look() { e2e_wait_window "zemboCalc - zemboWare" && e2e_screenshot "$out/huge.png"; }
run "$out/huge" look
got=$(bounds "$out/huge")
[[ "$got" == "0,40 ${screen_w}x136" ]] || fail "huge bounds saved $got"
mkdir -p "$out/noarea"
printf '[form]\ntop=-99999999999\nleft=99999999999\nwidth=2147483647\nheight=-5\n' >"$out/noarea/zembocalc.ini"
run "$out/noarea"
got=$(bounds "$out/noarea")
[[ "$got" == "$centred" ]] || fail "bounds without area saved $got"

echo "bounds session ok"
