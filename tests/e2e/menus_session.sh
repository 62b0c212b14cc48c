#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the command menu and the function list of the real window: a right click
# opens the menu, the keyboard picks the theme "white fluffy" and "always on top", a
# double click in the list pastes "sqrt"; screenshots are kept, the window must be
# above others after an activation change, and after a close through the window
# manager the program must end with exit code 0.
# Usage: menus_session.sh ZEMBOCALC_BINARY ARTEFACT_DIR DISPLAY
set -uo pipefail
bin="$1" out="$2" display="${3:-:15}"
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT

rm -rf "$out" && mkdir -p "$out"
e2e_start_display "$display" || exit 1
e2e_start_app "$bin" "$out/app"
e2e_wait_window "zemboCalc - zemboWare" || exit 1

# The client area in screen coordinates.
eval "$(xwininfo -id "$E2E_WID" | awk -F: '
    /Absolute upper-left X/ {print "wx=" $2+0}
    /Absolute upper-left Y/ {print "wy=" $2+0}
    /Width/ {print "ww=" $2+0}
    /Height/ {print "wh=" $2+0}')"
e2e_log "window at $wx,$wy size ${ww}x$wh"

# settings > display > always on top; the stacking follows at the next activation change.
xdotool mousemove $((wx + ww - 60)) $((wy + 60)) click 3
sleep 0.5
e2e_key Down Down Down Down Right
e2e_key Down Down Down Right
e2e_key Return
sleep 0.3

# Right click in the pad, then settings > color themes > white fluffy.
xdotool mousemove $((wx + ww - 60)) $((wy + 60)) click 3
sleep 0.5
e2e_screenshot "$out/menu_open.png"
e2e_key Down Down Down Down Right
e2e_key Down Down Right
e2e_key Down
e2e_screenshot "$out/menu_theme.png"
# The release of this Return reaches the pad without its press: it evaluates nothing.
e2e_key Return
sleep 0.3

e2e_type "2+3"; e2e_key Return

# Into the list: a click on its top row, then type-ahead to "sqrt".
xdotool mousemove $((wx + 40)) $((wy + 32)) click 1
sleep 0.3
e2e_type "sqrt"
sleep 0.5
e2e_screenshot "$out/list_selected.png"

# The selected row is the one band of colour in the otherwise white list.
column=$((wx + 80))
rows=$(convert "$out/list_selected.png" -crop "1x$((wh - 70))+${column}+$((wy + 25))" +repage txt:- |
       awk -F'[,:]' 'NR > 1 && $0 !~ /#FFFFFF/ {print $2}')
count=$(echo "$rows" | grep -c . || true)
if [[ "$count" -lt 5 || "$count" -gt 40 ]]; then
    e2e_log "no single selected row in a white list ($count coloured pixels)"
    exit 1
fi
first=$(echo "$rows" | head -n1) last=$(echo "$rows" | tail -n1)
xdotool mousemove "$((wx + 30))" "$((wy + 25 + (first + last) / 2))" click --repeat 2 --delay 80 1
sleep 0.5
e2e_screenshot "$out/menus_session.png"

# The window manager's own menu takes the activation away and gives it back.
e2e_key alt+space
e2e_key Escape
xdotool windowactivate --sync "$E2E_WID" >/dev/null 2>&1 || true
# The state follows the activation change; on a loaded machine that takes a while.
for _ in $(seq 50); do
    ontop=$(xprop -id "$E2E_WID" _NET_WM_STATE)
    [[ "$ontop" == *_NET_WM_STATE_ABOVE* ]] && break
    sleep 0.1
done
e2e_log "$ontop"

e2e_close_window
e2e_wait_exit 10
rc=$E2E_APP_RC
echo "exit code: $rc"
[[ -s "$out/menus_session.png" ]] || { echo "no screenshot"; exit 1; }
[[ "$ontop" == *_NET_WM_STATE_ABOVE* ]] || { echo "always on top did not reach the window manager"; exit 1; }
[[ "$rc" == 0 ]]
