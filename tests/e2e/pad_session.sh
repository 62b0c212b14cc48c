#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Types three lines into the real window, keeps a screenshot, closes the window
# through the window manager and expects exit code 0.
# Usage: pad_session.sh ZEMBOCALC_BINARY ARTEFACT_DIR DISPLAY
set -uo pipefail
bin="$1" out="$2" display="${3:-:11}"
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT

rm -rf "$out" && mkdir -p "$out"
e2e_start_display "$display" || exit 1
e2e_start_app "$bin" "$out/app"
e2e_wait_window "zemboCalc - zemboWare" || exit 1

e2e_type "2+3";  e2e_key Return
e2e_type "a=7";  e2e_key Return
e2e_type "a*6";  e2e_key Return
sleep 0.5
e2e_screenshot "$out/pad_session.png"
# The answers (" 5" and " 42") are painted in the answer colour, yellow by default.
answer_pixels=$(e2e_count_colour "$out/pad_session.png" "#FFFF00")

e2e_close_window
e2e_wait_exit 20
rc=$E2E_APP_RC
echo "exit code: $rc"
[[ -s "$out/pad_session.png" ]] || { echo "no screenshot"; exit 1; }
(( answer_pixels > 20 )) || { echo "no answer in the answer colour on screen ($answer_pixels pixels)"; exit 1; }
[[ "$rc" == 0 ]] || { cat "$out/app/stderr.log"; exit 1; }
