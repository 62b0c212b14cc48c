#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The about dialog from the pad's popup menu: closing it keeps the program running,
# it shows again, and closing the main window while it is open ends the program
# with exit code 0.
# Usage: about_session.sh ZEMBOCALC_BINARY ARTEFACT_DIR DISPLAY
set -uo pipefail
bin="$1" out="$2" display="${3:-:11}"
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT

rm -rf "$out" && mkdir -p "$out"
e2e_start_display "$display" || exit 1
e2e_start_app "$bin" "$out/app"
e2e_wait_window "zemboCalc - zemboWare" || exit 1
main=$E2E_WID

# "about" is the last item of the popup menu.
open_about() {
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool mousemove $((X + 200)) $((Y + 100)) click 3
    sleep 0.5
    e2e_key Up Return
    sleep 0.5
    xdotool search --onlyvisible --name "^zemboCalc [0-9]" 2>/dev/null | head -n1
}

about=$(open_about)
[[ -n "$about" ]] || { echo "the about dialog did not open"; exit 1; }
e2e_screenshot "$out/about_session.png"
[[ "$(xprop -id "$about" _NET_WM_STATE)" == *_NET_WM_STATE_ABOVE* ]] || { echo "the about dialog is not above other windows"; exit 1; }
# Both windows carry the program's icon in every side the window manager is offered.
sides="Icon (16 x 16) Icon (22 x 22) Icon (24 x 24) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) Icon (128 x 128)"
for window in "$main" "$about"; do
    offered=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
    [[ "$offered" == "$sides " ]] || { echo "window $window offers the icon sides: $offered"; exit 1; }
done
xdotool windowactivate --sync "$about" >/dev/null 2>&1 || true
xdotool key alt+F4
sleep 0.5
kill -0 "$E2E_APP_PID" 2>/dev/null || { echo "closing the about dialog ended the program"; exit 1; }

about=$(open_about)
[[ -n "$about" ]] || { echo "the about dialog did not open a second time"; exit 1; }

E2E_WID=$main
e2e_close_window
e2e_wait_exit 20
echo "exit code: $E2E_APP_RC"
[[ "$E2E_APP_RC" == 0 ]] || { cat "$out/app/stderr.log"; exit 1; }
