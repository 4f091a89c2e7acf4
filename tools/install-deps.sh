#!/bin/sh
# Installs what building, running and testing Lumaverbund needs on Debian 12.
set -eu
PACKAGES="build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  libgl-dev qt6-svg-dev fonts-dejavu-core poppler-utils cups printer-driver-cups-pdf clang libclang-rt-14-dev
  pkg-config libicu-dev libhunspell-dev hunspell-de-de libxlsxwriter-dev libqpdf-dev python3-openpyxl
  dpkg-dev debootstrap pandoc help2man shared-mime-info lintian"
# The web site's pages are checked for accessibility in Debian's chromium.
PACKAGES="$PACKAGES chromium"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# Debian's node and npm only where there is no npm: a newer one in place must not be fought.
command -v npm >/dev/null 2>&1 || missing="$missing nodejs npm"
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi

# Pagefind (the site's search) and pa11y with axe-core (the check of its pages), into the
# project's node_modules as package-lock.json pins them. No install scripts run: puppeteer's
# would fetch a browser of its own, and the pages are checked in Debian's chromium.
cd "$(dirname "$0")/.."
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  PUPPETEER_SKIP_DOWNLOAD=true npm ci --ignore-scripts --no-audit --no-fund
fi
