#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything a second time with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the whole test suite in that build. Any report fails the run. Each test's time limit is the
# build's LUVE_TEST_TIMEOUT (longer in a sanitized build, see tests/CMakeLists.txt).
#
#   LUVE_SANITIZE_BUILD   build folder (default build-asan)
set -eu
cd "$(dirname "$0")/.."
BUILD="${LUVE_SANITIZE_BUILD:-build-asan}"

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUVE_SANITIZE=ON -DLUVE_BUILD_BENCH=OFF
cmake --build "$BUILD" --parallel "$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD" --output-on-failure
