#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Completion and recalculation typed into the real window: two letters open the
# popup of names (it takes no focus), Down and Return or Tab insert a name with its
# brackets and the caret inside, and that Return evaluates nothing; Esc closes only
# the popup. An edited assignment and F5 rewrite every answer below it, one Ctrl+Z
# brings all the old answers back, Ctrl+Shift+Z the new ones. The pad's text is read
# from the clipboard after Ctrl+A Ctrl+C, and from the saved workspace at the end.
# Usage: pad_tools_session.sh ZEMBOCALC_BINARY ARTEFACT_DIR DISPLAY
set -uo pipefail
bin="$1" out="$2" display="${3:-:22}"
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
fail() { echo "pad tools session: $*"; exit 1; }

rm -rf "$out" && mkdir -p "$out"
e2e_start_display "$display" || exit 1
e2e_start_app "$bin" "$out/app"
e2e_wait_window "zemboCalc - zemboWare" || exit 1
main=$E2E_WID

windows() { xdotool search --onlyvisible --pid "$E2E_APP_PID" 2>/dev/null | wc -l; }
# The pad's lines as Ctrl+A Ctrl+C copies them; the caret goes back to the end.
pad_text() {
    xdotool key --delay 60 ctrl+a ctrl+c
    sleep 0.3
    xclip -selection clipboard -o 2>/dev/null
    echo
    xdotool key ctrl+End
    sleep 0.2
}
expect_pad() {
    local what="$1"; shift
    printf '%s\n' "$@" >"$out/expected.txt"
    pad_text >"$out/pad-now.txt"
    diff "$out/expected.txt" "$out/pad-now.txt" || fail "$what: the pad holds other lines"
}

before=$(windows)
e2e_type "2*sq"
sleep 0.5
shown=$(windows)
(( shown == before + 1 )) || fail "no completion popup after «sq» ($before windows, then $shown)"
[[ "$(xdotool getactivewindow)" == "$main" ]] || fail "the popup took the focus"
e2e_key Down
e2e_screenshot "$out/completion-popup.png"
e2e_key Return
e2e_type "16"; e2e_key End Return
# Tab chooses too.
e2e_key Return
e2e_type "1+co"; sleep 0.3; e2e_key Tab
e2e_type "0"; e2e_key End Return Return
# Esc closes the popup and leaves the pad as it is.
e2e_type "co"; sleep 0.3; e2e_key Escape
(( $(windows) == before )) || fail "Esc left the popup open"
e2e_key BackSpace BackSpace
expect_pad "completion" "2*sqrt(16)" " 8" "1+cos(0)" " 2" ""

e2e_type "a=5"; e2e_key Return
e2e_type "a*2"; e2e_key Return Return
e2e_type "a+1"; e2e_key Return
e2e_key ctrl+Home Down Down Down Down End BackSpace
e2e_type "6"
e2e_key F5
sleep 0.3
e2e_screenshot "$out/recalculated-pad.png"
new=("2*sqrt(16)" " 8" "1+cos(0)" " 2" "a=6" "a*2" " 12" "a+1" " 7")
expect_pad "recalculation" "${new[@]}"
e2e_key ctrl+z
expect_pad "undo" "2*sqrt(16)" " 8" "1+cos(0)" " 2" "a=6" "a*2" " 10" "a+1" " 6"
e2e_key ctrl+shift+z
expect_pad "redo" "${new[@]}"

e2e_close_window
e2e_wait_exit 20
[[ "$E2E_APP_RC" == 0 ]] || fail "exit code $E2E_APP_RC"
# The workspace's text, line by line.
/usr/bin/python3 - "$out/app/zembocalc.wrk" >"$out/pad.txt" <<'PY' || fail "no workspace"
import re, sys
# A line break ends a control word («\par» before «a*2») and is no text otherwise.
rtf = open(sys.argv[1], encoding="latin-1").read().replace("\r", "")
rtf = re.sub(r"(\\[a-z]+-?\d*)\n", r"\1 ", rtf).replace("\n", "")
body = re.sub(r"\{\\(fonttbl|colortbl)[^{}]*(\{[^{}]*\}[^{}]*)*\}", "", rtf)
body = re.sub(r"\\par(?![a-z]) ?", "\n", body)
body = re.sub(r"\\[a-z]+-?\d* ?", "", body).replace("{", "").replace("}", "")
print(body.rstrip("\n"))
PY
printf '%s\n' "${new[@]}" >"$out/expected.txt"
diff "$out/expected.txt" "$out/pad.txt" || fail "the workspace holds other lines"
echo "pad tools session ok"
