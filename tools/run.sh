#!/bin/sh
# Installs what is missing, builds the program alone (no tests, no benchmark), and starts it.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)" --target lumaverbund
exec ./build/src/app/lumaverbund "$@"
