#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program on Wayland: a headless sway (which implements xdg-activation), run by
# an ordinary user as sway refuses root. A second start without a token brings
# nothing forward (Wayland lets no window take the focus by itself); with the
# launcher's token it does. Then the window's Wayland tests, and screenshots.
# Usage: wayland-session.sh CALC DRIVER TOKEN_TOOL WAYLAND_TESTS ARTEFACTS
# Every process started here is ended by its own id.
set -euo pipefail
calc=$1 driver=$2 token_tool=$3 wayland_tests=$4 out=$5
user=zembocalc-guard
exec </dev/null
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

fail() { echo "wayland-session: FAIL: $*" >&2; for f in "$work"/*.log; do echo "== $f"; tail -n 20 "$f"; done >&2; exit 1; }
step() { echo "-- $*"; }

pids=()
user_made=0
work=$(mktemp -d /tmp/zembocalc-wayland.XXXXXX)
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [[ $user_made -eq 1 ]] && userdel -r "$user" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP

# As root, everything runs as a user of our own; otherwise as the caller.
if [[ $(id -u) -eq 0 ]]; then
  if ! id "$user" >/dev/null 2>&1; then
    useradd -m -s /bin/sh "$user"
    user_made=1
  fi
  home=$(getent passwd "$user" | cut -d: -f6)
  as_user=(setpriv --reuid="$user" --regid="$user" --init-groups)
else
  user=$(id -un)
  home=$HOME
  as_user=()
fi
chmod 0755 "$work"
install -d -m 0700 -o "$user" "$work/run" "$work/other-run" "$work/app" "$work/config"
# Copies in a folder of the user's, so that their settings files land there.
for program in "$calc" "$driver" "$token_tool" "$wayland_tests"; do
  install -m 0755 -o "$user" "$program" "$work/app/"
done
calc="$work/app/$(basename "$calc")"
driver="$work/app/$(basename "$driver")"
token_tool="$work/app/$(basename "$token_tool")"
wayland_tests="$work/app/$(basename "$wayland_tests")"

cat >"$work/sway.conf" <<'EOF'
output HEADLESS-1 resolution 1280x800
xwayland disable
focus_follows_mouse no
# A common choice of desktops: a token for a window on the visible workspace focuses it.
focus_on_window_activation smart
EOF
chmod 0644 "$work/sway.conf"

# run [VAR=VALUE...] PROGRAM ARGS...: as the user, in the session's environment.
run() {
  "${as_user[@]}" env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" WAYLAND_DISPLAY="$display" \
    SWAYSOCK="$swaysock" QT_QPA_PLATFORM=wayland QT_LOGGING_RULES='zembo.*.info=true' "$@"
}

step "sway, headless"
display="" swaysock=""
"${as_user[@]}" env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$work/run" \
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  display=$(cd "$work/run" && ls wayland-[0-9]* 2>/dev/null | grep -v lock | head -n 1 || true)
  swaysock=$(ls "$work"/run/sway-ipc.*.sock 2>/dev/null | head -n 1 || true)
  [[ -n "$display" && -n "$swaysock" ]] && run swaymsg -t get_version >/dev/null 2>&1 && break
  sleep 0.1
done
[[ -n "$display" && -n "$swaysock" ]] || fail "sway did not start"

# views: "name|focused" for each window, from sway's tree.
views() {
  run swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("pid"):
        print("%s|%s" % (node.get("name"), "focused" if node.get("focused") else ""))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}
focused() { views | awk -F'|' '$2 == "focused" {print $1}'; }
wait_view() {
  local i
  for i in $(seq 100); do views | grep -q "^$1|" && return 0; sleep 0.1; done
  return 1
}
wait_focused() {
  local i
  for i in $(seq "${2:-50}"); do [[ "$(focused)" == "$1" ]] && return 0; sleep 0.1; done
  return 1
}
# The headless output paints on damage: a move of the (invisible) pointer makes
# sure the picture is the current one.
screenshot() {
  run swaymsg seat seat0 cursor set 1 1 >/dev/null
  sleep 0.3
  run grim "$work/run/shot.png" && cp "$work/run/shot.png" "$out/$1"
  echo "screenshot: $out/$1"
}
log_count() { grep -c "$1" "$work/calc.log" || true; }
second_start() {
  local rc=0
  run "$@" "$calc" >>"$work/second.log" 2>&1 || rc=$?
  [[ $rc -eq 0 ]] || fail "a second start ended with $rc"
}

title="zemboCalc - zemboWare"
step "the calculator, and another program's window in front of it"
run "$calc" >"$work/calc.log" 2>&1 &
calc_pid=$!
pids+=($calc_pid)
wait_view "$title" || fail "no calculator window"
# The other program finds the compositor by the socket's full path and keeps its
# guard apart in a runtime folder of its own.
"${as_user[@]}" env -i HOME="$home" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$work/other-run" \
  WAYLAND_DISPLAY="$work/run/$display" QT_QPA_PLATFORM=wayland "$driver" >"$work/other.log" 2>&1 &
pids+=($!)
wait_view "justone driver" || fail "no other window"
wait_focused "justone driver" || fail "the other window did not take the focus"

step "a second start without a token: handed over, nothing comes forward"
second_start
for _ in $(seq 50); do [[ $(log_count "coming to the front") -ge 1 ]] && break; sleep 0.1; done
[[ $(log_count "coming to the front") -eq 1 ]] || fail "the running instance did not take the hand-over"
sleep 1
[[ "$(focused)" == "justone driver" ]] || fail "a start without a token took the focus: $(focused)"

step "a second start with the launcher's token comes to the front"
for variable in XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID; do
  run swaymsg '[app_id="justone_driver"] focus' >/dev/null
  wait_focused "justone driver" || fail "could not put the other window in front"
  token=$(run "$token_tool") || fail "no activation token from sway"
  second_start "$variable=$token"
  wait_focused "$title" || fail "the token in $variable did not bring the window forward: $(focused)"
  echo "$variable: focused"
done
screenshot wayland-window.png

step "menus near the screen's right edge open within the window"
# The calculator on the right half; its caret at the end of a long line there. Up from the
# top: about, copy answer, settings; then display, its fourth item.
run swaymsg '[app_id="com.zemboware.zembocalc"] focus' >/dev/null
run swaymsg move right >/dev/null
run wtype -s 400 "$(printf '1+%.0s' $(seq 80))1" -s 300 -k End -s 300 -k Menu -s 600 -k Up -s 150 -k Up -s 150 -k Up \
  -s 150 -k Right -s 400 -k Down -s 150 -k Down -s 150 -k Down -s 150 -k Right -s 2500 -k Escape -s 150 -k Escape \
  -s 150 -k Escape >/dev/null 2>&1 &
typing=$!
sleep 3.8
screenshot wayland-menus.png
wait "$typing" || true

step "the calculator closes as the compositor asks"
run swaymsg '[app_id="com.zemboware.zembocalc"] kill' >/dev/null
for _ in $(seq 100); do kill -0 "$calc_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$calc_pid" 2>/dev/null && fail "the calculator did not close"
rc=0
wait "$calc_pid" || rc=$?
[[ $rc -eq 0 ]] || fail "the calculator ended with $rc"

step "the window's Wayland tests, beside the other window"
run "$wayland_tests" >"$work/tests.log" 2>&1 || { cat "$work/tests.log"; fail "Wayland tests"; }
grep -E '^\[ +(OK|PASSED) ' "$work/tests.log"
cp "$work"/*.log "$out/"
echo "wayland-session: all passed"
