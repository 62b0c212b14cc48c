#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two runs of the real program over the same files: the first types and closes,
# the second shows the same pad and computes with the stored variable; a third
# ends by SIGTERM and still saves. The workspace then opens in LibreOffice with
# the same lines, colours and boldness.
# Usage: restart_session.sh ZEMBOCALC_BINARY ARTEFACT_DIR DISPLAY
set -uo pipefail
bin="$1" out="$2" display="${3:-:12}"
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$out" && mkdir -p "$out"
app="$out/app"
e2e_start_display "$display" || exit 1

run_until_closed() {
    e2e_start_app "$bin" "$app"
    e2e_wait_window "zemboCalc - zemboWare" || fail "no window"
    "$@"
    sleep 0.5
}

first() {
    e2e_type "a=5"; e2e_key Return
    e2e_type "1/4"; e2e_key Return
}
run_until_closed first
e2e_screenshot "$out/first.png"
e2e_close_window
e2e_wait_exit 10
[[ "$E2E_APP_RC" == 0 ]] || fail "first run ended with $E2E_APP_RC"
# A settings file the program made has CR LF line ends.
tr -d '\r' <"$app/zembocalc.ini" | grep -qx "A=5" || fail "variable A not saved"
grep -q $'^A=5\r$' "$app/zembocalc.ini" || fail "the new settings file has no CR LF line ends"
head -c 5 "$app/zembocalc.wrk" | grep -q '{\\rtf' || fail "workspace is not RTF"
cp "$app/zembocalc.wrk" "$out/first.wrk"

second() {
    # The caret comes back where the first run left it: at the end of its answer.
    sleep 0.3
    e2e_type "*0+a*2"; e2e_key Return
}
run_until_closed second
e2e_screenshot "$out/second.png"
e2e_close_window
e2e_wait_exit 10
[[ "$E2E_APP_RC" == 0 ]] || fail "second run ended with $E2E_APP_RC"
for text in 'a=5' '1/4' ' 0.25' '*0+a*2' ' 10'; do
    grep -qF -- "$text" "$app/zembocalc.wrk" || fail "second workspace lacks \"$text\""
done

third() { e2e_key Return; e2e_type "6*7"; e2e_key Return; }
run_until_closed third
kill -TERM "$E2E_APP_PID"
e2e_wait_exit 10
[[ "$E2E_APP_RC" == 0 ]] || fail "SIGTERM run ended with $E2E_APP_RC"
grep -qF -- ' 42' "$app/zembocalc.wrk" || fail "SIGTERM did not save the pad"

# The workspace in another RTF reader.
if command -v soffice >/dev/null; then
    mkdir -p "$out/lo"
    cp "$app/zembocalc.wrk" "$out/lo/pad.rtf"
    HOME="$out/lo" timeout 120 soffice --headless "-env:UserInstallation=file://$out/lo/profile" \
        --convert-to html --outdir "$out/lo" "$out/lo/pad.rtf" >"$out/lo/soffice.log" 2>&1 ||
        fail "soffice failed: $(cat "$out/lo/soffice.log")"
    # The lines with their leading blanks, which HTML does not keep.
    HOME="$out/lo" timeout 120 soffice --headless "-env:UserInstallation=file://$out/lo/profile" \
        --convert-to "txt:Text (encoded):UTF8" --outdir "$out/lo" "$out/lo/pad.rtf" >>"$out/lo/soffice.log" 2>&1 ||
        fail "soffice failed: $(cat "$out/lo/soffice.log")"
    printf 'a=5\n1/4\n 0.25*0+a*2\n 10\n6*7\n 42\n' >"$out/lo/expected.txt"
    tr -d '\r' <"$out/lo/pad.txt" | sed -e '1s/^\xEF\xBB\xBF//' -e '/^$/d' | diff - "$out/lo/expected.txt" ||
        fail "LibreOffice shows other lines"
    html="$out/lo/pad.html"
    [[ -s "$html" ]] || fail "no html"
    python3 - "$html" <<'PY' || fail "LibreOffice shows other colours or boldness"
import html.parser, sys

class Lines(html.parser.HTMLParser):
    """Paragraph texts with the colour and boldness of each run of text."""
    def __init__(self):
        super().__init__()
        self.lines, self.stack = [], []
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        style = (a.get("style") or "").replace(" ", "").lower()
        color = a.get("color") or (style.split("color:")[1][:7] if "color:" in style else None)
        bold = tag in ("b", "strong") or "font-weight:bold" in style
        if tag == "p":
            self.lines.append([])
        self.stack.append((tag, color, bold))
    def handle_endtag(self, tag):
        while self.stack:
            if self.stack.pop()[0] == tag:
                break
    def handle_data(self, data):
        if not self.lines or not data.strip("\r\n"):
            return
        color = next((c for _, c, _ in reversed(self.stack) if c), None)
        bold = any(b for _, _, b in self.stack)
        self.lines[-1].append((data.replace("\n", " "), (color or "").lower(), bold))

p = Lines()
p.feed(open(sys.argv[1], encoding="utf-8", errors="replace").read())
# Answers in yellow, typed text in white, all of it bold.
expected = [[("a=5", "#ffffff")], [("1/4", "#ffffff")], [("0.25", "#ffff00"), ("*0+a*2", "#ffffff")],
            [("10", "#ffff00")], [("6*7", "#ffffff")], [("42", "#ffff00")]]
got = [[(t.strip(), c) for t, c, b in runs if t.strip()] for runs in p.lines]
got = [g for g in got if g]
bold = all(b for runs in p.lines for t, _, b in runs if t.strip())
if got != expected or not bold:
    print("runs:", got, "bold:", bold); sys.exit(1)
PY
fi
echo "restart session ok"
