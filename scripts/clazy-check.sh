#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clazy's level-1 checks over the Qt code (ui/, platform/, app/) of a configured
# build, whose compile_commands.json it reads; fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
root=$(pwd)
mapfile -t sources < <(python3 - "$build/compile_commands.json" "$root" <<'PY'
import json, os, sys
root = sys.argv[2]
for entry in json.load(open(sys.argv[1])):
    path = os.path.relpath(os.path.join(entry["directory"], entry["file"]), root)
    if path.split(os.sep)[0] in ("ui", "platform", "app"):
        print(path)
PY
)
[[ ${#sources[@]} -gt 0 ]] || { echo "no Qt sources in $build/compile_commands.json" >&2; exit 1; }
status=0
report=$(printf '%s\n' "${sources[@]}" | sort -u |
  xargs -P "$(nproc)" -n 4 clazy-standalone -p "$build" -checks=level1 \
    -header-filter="$root/(ui|platform|app)/" 2>&1) || status=$?
if [[ $status -ne 0 ]] || grep -q 'warning:\|error:' <<<"$report"; then
  echo "$report" >&2
  exit 1
fi
echo "clazy level 1: ${#sources[@]} sources clean"
