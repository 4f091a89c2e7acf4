#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test headless.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh --test
# The printing test prints through a real CUPS queue; this starts cupsd and adds one. Without
# the queue that test could only skip, so a failed setup ends the run here.
sh tests/setup-cups.sh || { echo "test.sh: the print queue could not be set up" >&2; exit 1; }
sh tools/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure
