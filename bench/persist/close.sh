#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The close of the calculator beside the close of a minimal Qt Widgets program, under
# Xvfb with a window manager, in interleaved rounds:
#  - close: from the close request to the end of the process. The request is SIGTERM,
#    which both programs take as a request to close their window (sent and waited for
#    by shell builtins, so that no process start falls into the figure); the
#    calculator saves a 1,000-line pad and its settings, fsyncs included, the minimal
#    program has nothing to save;
#  - a 10 MB settings file (a long section of other keys after the program's own):
#    the calculator's start to its shown window and its close.
# Usage: close.sh BUILD_DIR [DISPLAY] [ROUNDS] [SETTINGS_MB]
# Prints medians and ranges, and the ratio of the closes within each round.
set -uo pipefail
build="$1" display="${2:-:13}" rounds="${3:-14}" settings_mb="${4:-10}"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/e2e/lib.sh"
trap 'e2e_cleanup; rm -rf "$work"' EXIT

work=$(mktemp -d)
e2e_start_display "$display" || exit 1

now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }

# A pad of typed lines and answers as the calculator writes it.
make_workspace() {
    local lines="$1" i
    printf '{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fnil\\fcharset0 Verdana;}}\n'
    printf '{\\colortbl ;\\red255\\green255\\blue255;\\red255\\green255\\blue0;}\n\\viewkind4\\uc1\\pard\\plain'
    printf '\\f0\\fs20\\b\\cf1 '
    for ((i = 0; i < lines / 2; i++)); do printf '%d*3+1\\par\n\\cf2  %d\\par\n\\cf1 ' "$i" $((i * 3 + 1)); done
    printf '\\par\n}\n'
}

# The program's own keys, then other keys up to the size.
make_settings() {
    local mb="$1"
    printf '[form]\ntop=100\nleft=100\nwidth=420\nheight=310\n[pad]\nresettype=2\n[vars]\nA=5\n'
    [[ "$mb" == 0 ]] || awk -v bytes=$((mb * 1000000)) 'BEGIN {
        print "[history]"; n = 0; size = 0
        while (size < bytes) { line = sprintf("entry%07d=the value of an entry that some other writer keeps", n++); print line; size += length(line) + 1 }
    }'
}

# Both run in this shell, which alone can wait for the program it started.
# Starts a program in dir; OPENED is microseconds to its visible window; it goes on running.
start_shown() {
    local bin="$1" title="$2" dir="$3" start
    start=$(now_us)
    e2e_start_app "$bin" "$dir"
    until E2E_WID=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1) && [[ -n "$E2E_WID" ]]; do
        kill -0 "$E2E_APP_PID" 2>/dev/null || return 1
        sleep 0.002
    done
    OPENED=$(( $(now_us) - start ))
}

# Asks the program to close; CLOSED is microseconds from the request to its end.
close_timed() {
    local start
    start=$(now_us)
    kill -TERM "$E2E_APP_PID"
    wait "$E2E_APP_PID"
    CLOSED=$(( $(now_us) - start ))
}

one_round() {
    local what="$1" dir="$work/$1" bin title
    rm -rf "$dir" && mkdir -p "$dir"
    case "$what" in
    minimal) bin="$build/bench/persist/bench_minimal_close_window" title="minimal window" ;;
    pad) bin="$build/app/zembocalc" title="zemboCalc - zemboWare"
         cp "$work/pad.wrk" "$dir/zembocalc.wrk"; cp "$work/small.ini" "$dir/zembocalc.ini" ;;
    big) bin="$build/app/zembocalc" title="zemboCalc - zemboWare"
         cp "$work/pad.wrk" "$dir/zembocalc.wrk"; cp "$work/big.ini" "$dir/zembocalc.ini" ;;
    esac
    cp "$bin" "$dir/"
    start_shown "$dir/$(basename "$bin")" "$title" "$dir" || { echo "$what did not start" >&2; exit 1; }
    sleep 0.5
    if [[ "$what" != minimal ]]; then
        # Something typed, so that the close has a changed pad to save.
        xdotool windowactivate --sync "$E2E_WID" >/dev/null 2>&1
        xdotool type --delay 5 "1+1"
        sleep 0.3
    fi
    close_timed
    echo "$OPENED $CLOSED" >>"$work/$what.txt"
}

make_workspace 1000 >"$work/pad.wrk"
make_settings 0 >"$work/small.ini"
make_settings "$settings_mb" >"$work/big.ini"
echo "workspace $(stat -c %s "$work/pad.wrk") bytes, big settings file $(stat -c %s "$work/big.ini") bytes"

for what in minimal pad big; do : >"$work/$what.txt"; done
for ((i = 0; i < rounds; i++)); do
    for what in minimal pad big; do one_round "$what"; done
done

# median min max of a column, in milliseconds
stats() {
    cut -d' ' -f"$2" "$1" | sort -n | awk '{a[NR] = $1 / 1000}
        END {m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "%.1f ms (%.1f-%.1f)", m, a[1], a[NR]}'
}
ratios() {
    paste -d' ' <(cut -d' ' -f2 "$work/pad.txt") <(cut -d' ' -f2 "$work/minimal.txt") |
        awk '{print $1 / $2}' | sort -n |
        awk '{a[NR] = $1} END {m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "%.2f (%.2f-%.2f)", m, a[1], a[NR]}'
}
echo "close, request to process end, median of $rounds (range):"
echo "  minimal Qt program      $(stats "$work/minimal.txt" 2)"
echo "  zembocalc, 1,000 lines  $(stats "$work/pad.txt" 2)"
echo "  ratio within each round $(ratios)"
echo "with a ${settings_mb} MB settings file:"
echo "  start to shown window   $(stats "$work/big.txt" 1)  (small settings file: $(stats "$work/pad.txt" 1))"
echo "  close                   $(stats "$work/big.txt" 2)"
