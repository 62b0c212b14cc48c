#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The look of the pad's text from the keyboard: after a theme change, text typed on
# a line the caret came back to takes the new theme's typed colour; a close and a
# start give back the pad as it was shown, by the copied HTML, over several themes
# and fonts, and typing after the start takes the typed look again. A held Enter breaks
# one line; Ctrl+Q closes the window, saving first.
# Usage: pad_look_session.sh ZEMBOCALC_BINARY ARTEFACT_DIR DISPLAY
set -uo pipefail
bin="$1" out="$2" display="${3:-:21}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
trap e2e_cleanup EXIT
fail() { echo "pad look session: $*"; exit 1; }

rm -rf "$out" && mkdir -p "$out"
app="$out/app"
e2e_start_display "$display" || exit 1

start() {
    e2e_start_app "$bin" "$app"
    e2e_wait_window "zemboCalc - zemboWare" || fail "no window"
    sleep 0.3
}
stop() {
    e2e_close_window
    e2e_wait_exit 20
    [[ "$E2E_APP_RC" == 0 ]] || fail "the program ended with $E2E_APP_RC"
}
# The command menu from the keyboard, then a path through it.
menu_path() { e2e_key Menu; sleep 0.4; e2e_key "$@"; sleep 0.3; }
downs() { local i; for ((i = 0; i < $1; ++i)); do printf 'Down '; done; }
# settings > color themes > the theme with that index
theme() { menu_path Down Down Down Down Right Down Down Right $(downs "$1") Return; }
# settings > font > name > the font with that index
font_name() { menu_path Down Down Down Down Right Down Right Down Right $(downs "$1") Return; }
# The whole pad as the clipboard's HTML; the caret goes back to the end.
copy_html() {
    e2e_key ctrl+a ctrl+c
    sleep 0.3
    xclip -selection clipboard -t text/html -o >"$1" 2>/dev/null || fail "no HTML on the clipboard"
    e2e_key ctrl+End
}
# Each line of a copied pad as "text:colour:weight" runs.
runs() {
    /usr/bin/python3 - "$1" <<'PY'
import html, re, sys
page = open(sys.argv[1], encoding="utf-8").read()
for par in re.findall(r"<p[^>]*>(.*?)</p>", page, re.S):
    line = []
    for style, text in re.findall(r'<span style="([^"]*)">([^<]*)</span>', par):
        colour = re.search(r"color:(#[0-9a-f]{6})", style)
        weight = re.search(r"font-weight:(\d+)", style)
        line.append("%s:%s:%s" % (html.unescape(text), colour.group(1) if colour else "-",
                                  weight.group(1) if weight else "-"))
    print("|".join(line))
PY
}

start
# Lines before the first answer, an answer and an empty line; after the theme change
# the caret leaves the empty line and comes back to it.
e2e_type "a=5"; e2e_key Return
e2e_type "1+1"; e2e_key Return Return
theme 1 # white fluffy
e2e_key Up Down
e2e_screenshot "$out/theme_switched.png"
e2e_type "3+3"; e2e_key Return Return
e2e_screenshot "$out/theme_switched_typed.png"
copy_html "$out/white.html"
runs "$out/white.html" >"$out/white.txt"
printf '%s\n' "a=5:#000000:700" "1+1:#000000:700" " 2:#808080:700" "3+3:#000000:700" " 6:#808080:700" "" \
    >"$out/white.expected"
diff "$out/white.expected" "$out/white.txt" || fail "after the theme change the pad shows other colours"

# Close and start over several themes and fonts: the same pad, and typing goes on
# in the typed look.
check_restart() {
    local name="$1" typed="$2" expected="$3"
    copy_html "$out/$name.before.html"
    stop
    grep -q '\\cf0 ' "$app/zembocalc.wrk" && fail "$name: text saved without its colour"
    start
    copy_html "$out/$name.after.html"
    diff "$out/$name.before.html" "$out/$name.after.html" || fail "$name: the start shows another pad"
    e2e_type "$typed"; e2e_key Return Return
    copy_html "$out/$name.typed.html"
    runs "$out/$name.typed.html" | grep -qxF -- "$expected" || fail "$name: \"$typed\" was not typed in the typed look"
}
check_restart white "4*a" "4*a:#000000:700"
theme 2 # orange zembo
font_name 2 # tahoma
e2e_type "2^3"; e2e_key Return Return
check_restart orange "8-1" "8-1:#000000:700"
theme 0 # black cat
font_name 0 # arial
e2e_type "7-2"; e2e_key Return
check_restart black "9/3" " 5:#ffff00:700|9/3:#ffffff:700"
e2e_screenshot "$out/restarted.png"

# An Enter held down for a second breaks one line; its release evaluates it.
e2e_type "2*4"
xdotool keydown Return; sleep 1.5; xdotool keyup Return
sleep 0.3
copy_html "$out/held.html"
runs "$out/held.html" | tail -n 2 >"$out/held.txt"
printf '%s\n' "2*4:#ffffff:700" " 8:#ffff00:700" >"$out/held.expected"
diff "$out/held.expected" "$out/held.txt" || fail "a held Enter made other lines"

# Ctrl+Q closes the window as its close button does, saving first.
xdotool key ctrl+q
e2e_wait_exit 20
[[ "$E2E_APP_RC" == 0 ]] || fail "Ctrl+Q: the program ended with $E2E_APP_RC (or not at all)"
grep -qF ' 8' "$app/zembocalc.wrk" || fail "Ctrl+Q closed without saving the pad"
echo "pad look session ok"
