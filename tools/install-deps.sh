#!/bin/sh
# Installs what building, running and testing Lumaverbund needs on Debian 12.
set -eu
PACKAGES="build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  libgl-dev fonts-dejavu-core poppler-utils cups printer-driver-cups-pdf clang libclang-rt-14-dev
  pkg-config libicu-dev libhunspell-dev hunspell-de-de libxlsxwriter-dev libqpdf-dev python3-openpyxl
  dpkg-dev debootstrap pandoc"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
