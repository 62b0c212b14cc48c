#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything and runs every test:
# the normal build, the address/undefined sanitizer build, and the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh deps-build.txt deps-test.txt
jobs=$(nproc)

# Every ctest run also goes to one log, so that the last line can total them.
results=$(mktemp)
trap 'rm -f "$results"' EXIT
run_ctest() { ctest --output-on-failure "$@" | tee -a "$results"; }

echo "== sanitizer build (address, undefined)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEMBO_SANITIZE=ON -DZEMBO_BUILD_BENCH=OFF -DZEMBO_BUILD_TESTS=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest --test-dir build-asan -j "$jobs" -LE 'e2e'

echo "== fuzz targets"
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEMBO_FUZZ=ON \
  -DZEMBO_BUILD_BENCH=OFF -DZEMBO_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
run_ctest --test-dir build-fuzz -j "$jobs" -L fuzz

echo "== build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEMBO_BUILD_TESTS=ON -DZEMBO_BUILD_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
run_ctest --test-dir build -j "$jobs" -LE 'fuzz|e2e'

echo "== end-to-end tests under Xvfb (one at a time: they time real windows)"
run_ctest --test-dir build -j 1 -L e2e

echo "== package: build, install, run as a user, remove"
scripts/package-check.sh build

# Reached only when every stage passed (set -e).
awk '/tests passed, .* tests failed out of/ { failed += $4; total += $NF }
     END { printf "total: %d passed, %d failed\n", total - failed, failed }' "$results"
