#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keyboard-only use of the real window in a comma locale (de_DE, built into the
# artefact folder): the keypad's decimal key types the comma; an Enter that chose a
# menu item, closed the decimal-places dialog or answered an error box evaluates
# nothing; undo with Ctrl let go first brings the cleared pad back; one Esc clears
# the pad after Ctrl+C. The saved
# workspace must hold exactly the expected lines.
# Usage: keyboard_session.sh ZEMBOCALC_BINARY ARTEFACT_DIR DISPLAY
set -uo pipefail
bin="$1" out="$2" display="${3:-:16}"
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
fail() { echo "keyboard session: $*"; exit 1; }

rm -rf "$out" && mkdir -p "$out/locale"
localedef -i de_DE -f UTF-8 "$out/locale/de_DE.UTF-8" 2>"$out/localedef.log" ||
    fail "localedef could not build de_DE: $(cat "$out/localedef.log")"
e2e_start_display "$display" || exit 1
export LOCPATH="$out/locale"
LC_ALL=de_DE.UTF-8 e2e_start_app "$bin" "$out/app"
e2e_wait_window "zemboCalc - zemboWare" || exit 1

windows() { xdotool search --onlyvisible --pid "$E2E_APP_PID" 2>/dev/null | wc -l; }
menu_path() { e2e_key Menu; sleep 0.4; e2e_key "$@"; sleep 0.3; }

# Undo past a fixed point, with Ctrl let go before Z each time, brings the cleared
# line back: the typed "5", the inserted "0", the typed "2*.", then the clear.
# One Esc clears the pad after Ctrl+C with Ctrl let go first.
e2e_type "5"; e2e_key shift+Home
xdotool keydown ctrl keydown c keyup ctrl keyup c
e2e_key Escape
e2e_type "9-1"; e2e_key Escape
e2e_type "2*.5"
for _ in 1 2 3 4; do
    xdotool keydown ctrl keydown z keyup ctrl keyup z
    sleep 0.15
done
e2e_key ctrl+End Return Return
# The keypad's decimal key types the comma of the locale.
e2e_type "1"; e2e_key KP_Decimal; e2e_type "5*2"; e2e_key Return Return
# settings > display > decimal places, with the caret behind an answer; the dialog
# is closed with Return.
e2e_type "6*7"; e2e_key Return
menu_path Down Down Down Down Right Down Down Down Right Down Down Return
sleep 0.5
e2e_type "4"; e2e_key Return
sleep 0.3
e2e_key Return
# settings > color themes > black cat, chosen with Return.
e2e_type "7*8"; e2e_key Return
menu_path Down Down Down Down Right Down Down Right Return
e2e_key Return
# An error box answered with Return closes for good.
before=$(windows)
e2e_type "binhex(1,5)"; e2e_key Return
sleep 0.8
boxed=$(windows)
e2e_key Return
sleep 0.8
after=$(windows)
e2e_screenshot "$out/keyboard_session.png"
(( boxed == before + 1 )) || fail "no error box ($before windows, then $boxed)"
(( after == before )) || fail "the error box came back ($after windows, $before before it)"

e2e_close_window
e2e_wait_exit 20
[[ "$E2E_APP_RC" == 0 ]] || fail "exit code $E2E_APP_RC"
# The workspace's text, line by line.
/usr/bin/python3 - "$out/app/zembocalc.wrk" >"$out/pad.txt" <<'PY' || fail "no workspace"
import re, sys
# Line breaks of the file are not text; the tables are no text either.
rtf = open(sys.argv[1], encoding="latin-1").read().replace("\r", "").replace("\n", "")
body = re.sub(r"\{\\(fonttbl|colortbl)[^{}]*(\{[^{}]*\}[^{}]*)*\}", "", rtf)
body = re.sub(r"\\par(?![a-z])", "\n", body)
body = re.sub(r"\\[a-z]+-?\d* ?", "", body).replace("{", "").replace("}", "")
print(body.rstrip("\n"))
PY
printf '%s\n' "9-1" " 8" "1,5*2" " 3" "6*7" " 42" "7*8" " 56" "binhex(1,5)" >"$out/expected.txt"
diff "$out/expected.txt" "$out/pad.txt" || fail "the pad holds other lines"
echo "keyboard session ok"
