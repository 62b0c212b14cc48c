#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks the format and the direction of the includes, builds
# everything with warnings as errors and runs every test: the address/undefined sanitizer
# build, the fuzz targets, the core alone without Qt, the normal build (with clazy over its
# Qt code) and its end-to-end tests, and the package.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh deps-build.txt deps-test.txt
jobs=$(nproc)

# Every ctest run also goes to one log, so that the last line can total them.
results=$(mktemp)
trap 'rm -f "$results"' EXIT
run_ctest() { ctest --output-on-failure "$@" | tee -a "$results"; }

echo "== format (.clang-format)"
# The tracked sources, or every source when this is no git checkout.
sources=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
echo "$sources" | xargs clang-format-14 --dry-run --Werror

echo "== layers (includes point one way)"
scripts/check-layers.sh

echo "== sanitizer build (address, undefined)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEMBO_SANITIZE=ON -DZEMBO_WERROR=ON -DZEMBO_BUILD_BENCH=OFF -DZEMBO_BUILD_TESTS=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest --test-dir build-asan -j "$jobs" -LE 'e2e'

echo "== fuzz targets"
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEMBO_FUZZ=ON -DZEMBO_WERROR=ON \
  -DZEMBO_BUILD_BENCH=OFF -DZEMBO_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
run_ctest --test-dir build-fuzz -j "$jobs" -L fuzz

echo "== core without Qt: zembocalc-eval and the core's tests"
# Qt is out of this build's view: no package search may find it, no command of the
# build may name it, and no compile may read one of its headers.
cmake -S . -B build-core -G Ninja --no-warn-unused-cli -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEMBO_BUILD_UI=OFF \
  -DZEMBO_WERROR=ON -DZEMBO_BUILD_TESTS=ON -DZEMBO_BUILD_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON >/dev/null
cmake --build build-core -j "$jobs"
qt_uses=$({ cat build-core/build.ninja; ninja -C build-core -t deps; } | grep -i 'qt6\|libqt' | sort -u || true)
if [[ -n "$qt_uses" ]]; then
  printf 'the build without Qt uses Qt:\n%s\n' "${qt_uses:0:2000}" >&2
  exit 1
fi
run_ctest --test-dir build-core -j "$jobs"

echo "== build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEMBO_WERROR=ON -DZEMBO_BUILD_TESTS=ON -DZEMBO_BUILD_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
echo "== clazy (level 1) over ui/, platform/ and app/"
scripts/clazy-check.sh build
run_ctest --test-dir build -j "$jobs" -LE 'fuzz|e2e'

echo "== end-to-end tests under Xvfb (one at a time: they time real windows)"
run_ctest --test-dir build -j 1 -L e2e

echo "== package: build, install, run as a user, remove"
scripts/package-check.sh build

# Reached only when every stage passed (set -e).
awk '/tests passed, .* tests failed out of/ { failed += $4; total += $NF }
     END { printf "total: %d passed, %d failed\n", total - failed, failed }' "$results"
