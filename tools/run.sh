#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and running take (not the tests' tools), builds the program alone
# (no tests, no benchmark, no manual pages), and starts it.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh --run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)" --target lumaverbund
exec ./build/src/app/lumaverbund "$@"
