#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the calculator and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh deps-build.txt
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEMBO_BUILD_BENCH=OFF -DZEMBO_BUILD_TESTS=OFF >/dev/null
cmake --build build --target zembocalc zembocalc-eval
if [[ -x build/app/zembocalc ]]; then
  exec build/app/zembocalc "$@"
fi
exec build/app/zembocalc-eval "$@"
