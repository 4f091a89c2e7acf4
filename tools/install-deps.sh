#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what Lumaverbund needs on Debian 12, and only what is missing.
#
#   sh tools/install-deps.sh --run    building and running the program: the compiler, CMake,
#                                     Qt, the libraries it links, the dictionaries and fonts
#   sh tools/install-deps.sh --test   that, and the tools of the tests and of the CI stages:
#                                     the print queue, clang for the sanitizer and fuzz builds,
#                                     chromium and the npm packages for the site's checks,
#                                     pandoc, the screen-reader test's AT-SPI packages, and the
#                                     packaging tools (help2man, dpkg-dev, lintian, debootstrap)
#
# Without an argument it does --test, which is what CI runs.
set -eu

usage() {
  echo "usage: sh tools/install-deps.sh [--run|--test]" >&2
  exit 2
}
mode="test"
case "${1:---test}" in
  --run) mode="run" ;;
  --test) mode="test" ;;
  *) usage ;;
esac
[ $# -le 1 ] || usage

# Building and running. The window spells German with de_DE, publication titles also with
# en_US; the book and the site are set in DejaVu.
RUN_PACKAGES="build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
  qt6-translations-l10n qt6-svg-dev libgl-dev libicu-dev libhunspell-dev libxlsxwriter-dev libqpdf-dev
  hunspell-de-de hunspell-en-us fonts-dejavu-core"

# The tests: a CUPS queue that prints to PDF and pdftotext to read it back; openpyxl to read
# the tables; pandoc as a second reader of reference files; the MIME database; clang with its
# sanitizer and fuzzer runtimes; Debian's chromium for the site's accessibility check; the
# AT-SPI bus, its Python bindings, a session bus and Xvfb for the screen-reader test; and the
# Debian package's tools (manual pages, shlibdeps, lintian, a clean root to install it into).
TEST_PACKAGES="cups printer-driver-cups-pdf poppler-utils python3-openpyxl pandoc
  shared-mime-info clang libclang-rt-14-dev chromium
  at-spi2-core dbus python3-pyatspi gir1.2-atspi-2.0 xvfb
  help2man dpkg-dev lintian debootstrap"

PACKAGES="$RUN_PACKAGES"
[ "$mode" = "test" ] && PACKAGES="$PACKAGES $TEST_PACKAGES"

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# Debian's node and npm only where there is no npm: a newer one in place must not be fought.
if [ "$mode" = "test" ]; then
  command -v npm >/dev/null 2>&1 || missing="$missing nodejs npm"
fi
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "install-deps ($mode):$missing"
  $SUDO apt-get update
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi

[ "$mode" = "test" ] || exit 0

# Pagefind (the site's search) and pa11y with axe-core (the check of its pages), into the
# project's node_modules as package-lock.json pins them. No install scripts run: puppeteer's
# would fetch a browser of its own, and the pages are checked in Debian's chromium.
# Installed is what npm's record in node_modules lists, compared by content: a worktree whose
# node_modules links to another checkout's has a younger package-lock.json, and `npm ci` would
# empty the linked folder under every other checkout that uses it.
cd "$(dirname "$0")/.."
lock_installed() {
  [ -f node_modules/.package-lock.json ] || return 1
  node -e '
    const want = require("./package-lock.json").packages;
    const have = require("./node_modules/.package-lock.json").packages;
    for (const [path, p] of Object.entries(want)) {
      if (path && !p.optional && (!have[path] || have[path].version !== p.version))
        process.exit(1);
    }' 2>/dev/null
}
if ! lock_installed; then
  PUPPETEER_SKIP_DOWNLOAD=true npm ci --ignore-scripts --no-audit --no-fund
fi
