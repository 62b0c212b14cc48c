#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Windows beside a settings lock that a killed instance left, again and again: each
# closes through the window manager, saves and leaves no lock. Beside a lock that a
# live process holds, the close ends its wait with a box that names the reason.
# Usage: stale_lock_session.sh ZEMBOCALC_BINARY ARTEFACT_DIR DISPLAY
set -uo pipefail
bin="$1" out="$2" display="${3:-:23}"
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$out" && mkdir -p "$out"
app="$out/app"
e2e_start_display "$display" || exit 1

# A close killed (kill -9) while it holds the settings lock: the lock file stays.
leave_stale_lock() {
    e2e_start_app "$bin" "$app"
    e2e_wait_window "zemboCalc - zemboWare" || fail "no window to kill"
    kill -TERM "$E2E_APP_PID"
    local i
    for i in $(seq 2000); do
        [[ -e "$app/zembocalc.ini.lock" ]] && break
        kill -0 "$E2E_APP_PID" 2>/dev/null || break
    done
    kill -KILL "$E2E_APP_PID" 2>/dev/null
    wait "$E2E_APP_PID" 2>/dev/null
    # Where the kill came too late, the lock is left as a crash leaves it.
    if [[ -e "$app/zembocalc.ini.lock" ]]; then killed_holding=$((killed_holding + 1)); else : >"$app/zembocalc.ini.lock"; fi
}

runs=14
killed_holding=0
for run in $(seq "$runs"); do
    leave_stale_lock
    e2e_start_app "$bin" "$app"
    e2e_wait_window "zemboCalc - zemboWare" || fail "run $run: no window"
    e2e_key Return
    e2e_type "$run*1000+7"
    e2e_key Return
    e2e_close_window
    if ! e2e_wait_exit 30; then
        e2e_screenshot "$out/run$run-not-closed.png"
        fail "run $run: the window beside a stale lock did not close"
    fi
    [[ "$E2E_APP_RC" == 0 ]] || fail "run $run ended with $E2E_APP_RC"
    [[ ! -e "$app/zembocalc.ini.lock" ]] || fail "run $run left the lock"
    grep -qF -- " $((run * 1000 + 7))" "$app/zembocalc.wrk" || fail "run $run did not save the pad"
done
echo "beside a stale lock ($killed_holding of $runs left by a kill during the save): $runs of $runs windows closed and saved"

# A lock held by a live process that never lets go: the save gives up with a box.
# One process holds it, so that ending that process by its id lets go (and no child of
# it keeps the test's output open).
(
    exec 9>"$app/zembocalc.ini.lock"
    flock 9
    exec sleep 300
) </dev/null >/dev/null 2>&1 &
E2E_PIDS+=($!)
for i in $(seq 100); do
    flock -n "$app/zembocalc.ini.lock" true 2>/dev/null || break
    sleep 0.05
done
e2e_start_app "$bin" "$app"
e2e_wait_window "zemboCalc - zemboWare" || fail "no window beside the held lock"
main="$E2E_WID"
e2e_close_window
box=""
for i in $(seq 600); do
    box=$(xdotool search --onlyvisible --name '^zemboCalc$' 2>/dev/null | head -n1)
    [[ -n "$box" ]] && break
    sleep 0.05
done
e2e_screenshot "$out/held-lock-box.png"
[[ -n "$box" ]] || fail "no box while the lock is held"
# The box is the active window, in front of the main window.
[[ "$(xdotool getactivewindow 2>/dev/null)" == "$box" ]] || fail "the box is not in front"
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key alt+y
e2e_wait_exit 30 || fail "the window did not close after \"Yes\""
[[ "$E2E_APP_RC" == 0 ]] || fail "the run beside the held lock ended with $E2E_APP_RC"
echo "stale lock session ok"
