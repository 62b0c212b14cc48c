# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for end-to-end tests of the real program under Xvfb. Source this file.
#
#   e2e_start_display :N        Xvfb on display :N plus openbox; sets DISPLAY
#   e2e_start_app BIN DIR       copies BIN into DIR (so its settings and workspace
#                               files land there; no copy when BIN is in DIR already)
#                               and starts it there; sets E2E_APP_PID
#   e2e_wait_window TITLE       waits (up to 30 s) until a window of that title is
#                               visible and activates it; sets E2E_WID
#   e2e_type TEXT               types TEXT into the focused window
#   e2e_key KEY...              presses keys by xdotool name (Return, alt+F4, ...)
#   e2e_screenshot FILE         the whole screen as a PNG
#   e2e_count_colour FILE COLOUR  prints how many pixels of FILE have COLOUR (#RRGGBB, 10% fuzz)
#   e2e_close_window            closes E2E_WID through the window manager (Alt+F4)
#   e2e_wait_exit [SECONDS]     waits for the app to end; sets E2E_APP_RC to its
#                               exit code (124 when it did not end in time)
#   e2e_cleanup                 ends what these helpers started (called on EXIT)
#
# Every process is ended by its own process id; nothing is killed by name.

E2E_PIDS=()

e2e_log() { echo "e2e: $*" >&2; }

e2e_start_display() {
    local display="$1"
    # -noreset: a display that resets when its first probe leaves may take no one else.
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    local xvfb=$!
    E2E_PIDS+=($xvfb)
    export DISPLAY="$display"
    local i
    for i in $(seq 100); do
        # An Xvfb that ends at once found the display taken: never type into another's.
        kill -0 "$xvfb" 2>/dev/null || { e2e_log "display $display is in use"; return 1; }
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.05
    done
    xdpyinfo >/dev/null 2>&1 || { e2e_log "Xvfb did not start on $display"; return 1; }
    openbox --sm-disable >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    # openbox owns the screen once it has set its supporting-window property.
    for i in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    e2e_log "openbox did not start"
    return 1
}

e2e_start_app() {
    local bin="$1" dir="$2"
    mkdir -p "$dir/run" "$dir/config"
    chmod 700 "$dir/run"
    [[ "$(dirname "$bin")" -ef "$dir" ]] || cp "$bin" "$dir/"
    # A private runtime folder keeps this instance apart from any other running one.
    XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config" "$dir/$(basename "$bin")" \
        >"$dir/stdout.log" 2>"$dir/stderr.log" &
    E2E_APP_PID=$!
    E2E_PIDS+=($E2E_APP_PID)
}

e2e_wait_window() {
    local title="$1" i
    E2E_WID=""
    # A first start on a cold machine builds the font cache: allow it 30 s.
    for i in $(seq 600); do
        E2E_WID=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1)
        [[ -n "$E2E_WID" ]] && break
        sleep 0.05
    done
    [[ -n "$E2E_WID" ]] || { e2e_log "no window \"$title\""; return 1; }
    xdotool windowactivate --sync "$E2E_WID" >/dev/null 2>&1 || true
    sleep 0.3
}

e2e_type() { xdotool type --delay 40 -- "$1"; }

e2e_key() { xdotool key --delay 60 "$@"; sleep 0.2; }

e2e_screenshot() { import -window root "$1"; }

e2e_count_colour() {
    convert "$1" -fuzz 10% -fill black +opaque "$2" -fill white -opaque "$2" -format "%[fx:round(mean*w*h)]" info:
}

e2e_close_window() {
    xdotool windowactivate --sync "$E2E_WID" >/dev/null 2>&1 || true
    xdotool key alt+F4
}

e2e_wait_exit() {
    # Runs in the shell that started the app (not in a $(...) subshell): only that
    # shell can collect the app's exit status.
    local seconds="${1:-10}" i
    E2E_APP_RC=124
    for i in $(seq $((seconds * 20))); do
        kill -0 "$E2E_APP_PID" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$E2E_APP_PID" 2>/dev/null; then
        # Where it is: waiting on something (a fault) or only starved of processor time.
        e2e_log "the app did not end within $seconds s; state: $(cut -d' ' -f3 "/proc/$E2E_APP_PID/stat" 2>/dev/null)," \
                "waiting in: $(cat "/proc/$E2E_APP_PID/wchan" 2>/dev/null)"
        return 1
    fi
    wait "$E2E_APP_PID"
    E2E_APP_RC=$?
}

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${E2E_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
}
