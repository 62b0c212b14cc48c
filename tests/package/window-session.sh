# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that start the real window: an X display of our own with a
# window manager, and the steps a user takes to find, type into and close the window.
# Every process started here is remembered by its id and ended by that id only.

ws_pids=()

ws_stop() {
  local pid
  for pid in "${ws_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${ws_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  ws_pids=()
}

# ws_start_display NUMBER: Xvfb on :NUMBER with openbox, which turns Alt+F4 into the
# close request a user's window manager sends.
ws_start_display() {
  export DISPLAY=":$1"
  # Never type into someone else's display.
  if xdpyinfo >/dev/null 2>&1; then
    echo "display $DISPLAY is in use" >&2
    return 1
  fi
  # -noreset: a display that resets when its first probe leaves may take no one else.
  Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  local xvfb=$!
  ws_pids+=("$xvfb")
  local i
  for ((i = 0; i < 100; i++)); do
    kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb could not start on $DISPLAY (in use?)" >&2; return 1; }
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  kill -0 "$xvfb" 2>/dev/null && xdpyinfo >/dev/null 2>&1 || { echo "Xvfb on $DISPLAY does not answer" >&2; return 1; }
  openbox --sm-disable >/dev/null 2>&1 &
  ws_pids+=($!)
  # openbox manages the screen once it has set its supporting-window property.
  for ((i = 0; i < 100; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "openbox did not start on $DISPLAY" >&2
  return 1
}

# ws_wait_window REGEX [SECONDS]: prints the id of the first visible window whose title matches.
ws_wait_window() {
  local wid="" i
  for ((i = 0; i < ${2:-20} * 5; i++)); do
    wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [[ -n "$wid" ]] && { echo "$wid"; return 0; }
    sleep 0.2
  done
  return 1
}

# ws_type_line WINDOW TEXT: types TEXT into the focused control and presses Enter.
ws_type_line() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"
  sleep 0.3
  xdotool type --delay 40 "$2"
  xdotool key Return
  sleep 0.5
}

# ws_close_window WINDOW PID [SECONDS]: Alt+F4, then waits for the process to end and
# returns its exit status; 124 when it did not end in time.
ws_close_window() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers alt+F4
  local i
  for ((i = 0; i < ${3:-20} * 10; i++)); do
    if ! kill -0 "$2" 2>/dev/null; then
      local rc=0 kept=() pid
      wait "$2" || rc=$?
      for pid in "${ws_pids[@]}"; do [[ "$pid" == "$2" ]] || kept+=("$pid"); done
      ws_pids=("${kept[@]}")
      return "$rc"
    fi
    sleep 0.1
  done
  return 124
}
