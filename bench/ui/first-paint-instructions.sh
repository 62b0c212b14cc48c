#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Instructions of the main thread from the start to the first paint flushed, of the
# calculator (first start, empty folder) and of the minimal Qt program, counted by
# callgrind under Xvfb: a figure that does not depend on how busy the machine is. It counts
# the main thread's own work (what follows the first frame, the stored pad font and the
# window icon among it, is not in it); the wall time of startup.sh is the figure that judges.
# Usage: first-paint-instructions.sh BUILD_DIR [DISPLAY]
set -uo pipefail
build="$1" display="${2:-:14}"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/e2e/lib.sh"
work=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$work"' EXIT
e2e_start_display "$display" || exit 1

# Main-thread instructions up to the end of the first QWidgetRepaintManager::paintAndFlush.
count() {
    local bin="$1" dir="$work/$2" pid i
    mkdir -p "$dir/run" "$dir/config" && chmod 700 "$dir/run" && cp "$bin" "$dir/"
    XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config" valgrind --tool=callgrind --separate-threads=yes \
        --dump-after='QWidgetRepaintManager::paintAndFlush*' --callgrind-out-file="$dir/cg" \
        "$dir/$(basename "$bin")" >/dev/null 2>&1 &
    pid=$!
    for ((i = 0; i < 600; i++)); do
        [[ -e "$dir/cg.1-01" ]] && break
        sleep 0.1
    done
    sleep 0.5
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    awk '/^summary:/ {print $2; exit}' "$dir/cg.1-01" 2>/dev/null || echo fail
}
app=$(count "$build/app/zembocalc" app)
minimal=$(count "$build/bench/ui/bench_minimal_window" minimal)
echo "main-thread instructions to the first paint: zembocalc ${app}, minimal ${minimal}," \
     "ratio $(awk -v a="$app" -v b="$minimal" 'BEGIN {printf "%.2f", a / b}')"
