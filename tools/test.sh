#!/bin/sh
# Installs what is missing, builds, and runs every test headless.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
# The printing test prints through a real CUPS queue; this starts cupsd and adds one.
if [ -f tests/setup-cups.sh ]; then sh tests/setup-cups.sh; fi
sh tools/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --timeout 600
