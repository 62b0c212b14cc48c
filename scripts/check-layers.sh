#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source folder includes a header of a folder above it, so that the
# dependencies keep pointing one way: app -> ui -> platform -> core, and inside the
# core engine -> convert -> base (text/ and files/ on base or nothing).
set -euo pipefail
cd "$(dirname "$0")/.."

core="engine convert text files base"
declare -A allowed=(
  [base]="base"
  [files]="files"
  [text]="text base"
  [convert]="convert base"
  [engine]="engine convert base"
  [platform]="platform $core"
  [ui]="ui platform $core"
  [app]="app ui platform $core"
)

status=0
for folder in "${!allowed[@]}"; do
  [[ -d "$folder" ]] || continue
  # Each quoted include that names a folder: file:line:folder.
  while IFS=: read -r file line target; do
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "$file:$line: $folder/ must not include from $target/" >&2
      status=1
    fi
  done < <(grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z0-9_]+/' "$folder" \
             --include='*.h' --include='*.cpp' |
           sed -E 's/#[[:space:]]*include[[:space:]]*"//; s#/$##; s/:[[:space:]]*/:/2')
done
exit $status
