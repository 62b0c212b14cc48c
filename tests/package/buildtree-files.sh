#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A program run from a folder it can write, as in the build tree, keeps its settings and
# workspace beside the executable and leaves the configuration folder alone.
# Usage: buildtree-files.sh ZEMBOCALC WORKDIR DISPLAY_NUMBER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/window-session.sh"
trap ws_stop EXIT

exe=$1 work=$2
rm -rf "$work"
mkdir -p "$work/tree" "$work/home/.config" "$work/runtime"
chmod 0700 "$work/runtime"
# A copy, so that the settings of the developer's own build/app/zembocalc stay untouched.
cp "$exe" "$work/tree/zembocalc"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
unset QT_QPA_PLATFORM

ws_start_display "$3" || exit 1
"$work/tree/zembocalc" &
app=$!
ws_pids+=("$app")
wid=$(ws_wait_window "^zemboCalc - zemboWare$") || { echo "FAIL: no zemboCalc window appeared"; exit 1; }
ws_type_line "$wid" "2+3"
rc=0
ws_close_window "$wid" "$app" || rc=$?
[[ $rc -eq 0 ]] || { echo "FAIL: the window did not close cleanly (status $rc)"; exit 1; }

status=0
for f in zembocalc.ini zembocalc.wrk; do
  if [[ -s "$work/tree/$f" ]]; then echo "ok: $f beside the executable"
  else echo "FAIL: $f is not beside the executable"; status=1; fi
done
grep -q '2+3' "$work/tree/zembocalc.wrk" 2>/dev/null || { echo "FAIL: the workspace lacks the typed line"; status=1; }
if [[ -n "$(ls -A "$work/home/.config")" ]]; then
  echo "FAIL: the configuration folder was written:"; ls -lR "$work/home/.config"; status=1
fi
exit $status
