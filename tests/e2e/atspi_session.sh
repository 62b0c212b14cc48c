#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window as a screen reader sees it: the program runs under Xvfb on a session
# bus of its own with the accessibility bus, and atspi_check.py walks its tree,
# types into the pad through the bus and opens the menu from the keyboard.
# Usage: atspi_session.sh ZEMBOCALC_BINARY ARTEFACT_DIR DISPLAY
set -uo pipefail
# A private session bus, so no desktop's accessibility bus is involved.
if [[ -z "${E2E_ATSPI_BUS:-}" ]]; then
    E2E_ATSPI_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
bin="$1" out="$2" display="${3:-:19}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
trap e2e_cleanup EXIT

rm -rf "$out" && mkdir -p "$out"
e2e_start_display "$display" || exit 1
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$out/atspi.log" 2>&1 &
E2E_PIDS+=($!)
# The program joins the accessibility bus only if it is there when it starts.
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true' && break
    sleep 0.1
done
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_start_app "$bin" "$out/app"
e2e_wait_window "zemboCalc - zemboWare" || exit 1

/usr/bin/python3 "$here/atspi_check.py"
rc=$?
e2e_screenshot "$out/atspi_session.png"
e2e_close_window
e2e_wait_exit 20
echo "check: $rc, exit code: $E2E_APP_RC"
[[ "$rc" == 0 && "$E2E_APP_RC" == 0 ]]
