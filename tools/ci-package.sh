#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, has lintian check it (any error fails), and installs it the way a
# user would, in a fresh minimal Debian 12 root made with debootstrap: dpkg -i, then apt-get -f
# install for what it depends on. Then `lumaverbund-cli --version` must answer and the window
# must start headless and stay up. Whatever fails ends the run with a message saying what.
#
#   LUVE_PACKAGE_BUILD   build folder (default build, as tools/test.sh leaves it; made if missing)
#   LUVE_DEBIAN_MIRROR   Debian mirror for the root (default: the one apt on this machine uses)
#   LUVE_DEBOOTSTRAP_CACHE  where debootstrap keeps the packages it fetched, for the next run
#                        (default: apt's own cache, /var/cache/apt/archives)
set -eu
cd "$(dirname "$0")/.."
BUILD="${LUVE_PACKAGE_BUILD:-build}"
CACHE="${LUVE_DEBOOTSTRAP_CACHE:-/var/cache/apt/archives}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

fail() {
  echo "ci-package: FAILED: $*" >&2
  exit 1
}

# The first Debian archive (not the security archive) that apt on this machine reads from.
host_mirror() {
  {
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null | sed -n 's/^URIs:[[:space:]]*//p' | tr ' ' '\n'
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\).*/\2/p'
  } | grep -v -e security -e '^$' | head -n 1
}
MIRROR="${LUVE_DEBIAN_MIRROR:-$(host_mirror)}"
[ -n "$MIRROR" ] || MIRROR="http://deb.debian.org/debian"

echo "== building the package in $BUILD ($(date +%T))"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUVE_BUILD_TESTS=OFF \
    -DLUVE_BUILD_BENCH=OFF
fi
# cpack builds everything of the folder first; after tools/test.sh nothing is left to do.
cmake --build "$BUILD" --parallel "$(nproc)"
rm -f "$BUILD"/lumaverbund_*.deb
(cd "$BUILD" && cpack -G DEB) || fail "cpack could not make the package"
set -- "$BUILD"/lumaverbund_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one lumaverbund_*.deb in $BUILD, found: $*"
DEB="$1"

echo "== checking $DEB ($(date +%T))"
dpkg-deb --info "$DEB"
contents=$(dpkg-deb --contents "$DEB")
for file in ./usr/bin/lumaverbund ./usr/bin/lumaverbund-cli \
  ./usr/share/applications/lumaverbund.desktop \
  ./usr/share/icons/hicolor/scalable/apps/lumaverbund.svg \
  ./usr/share/icons/hicolor/128x128/apps/lumaverbund.png \
  ./usr/share/man/man1/lumaverbund.1.gz ./usr/share/man/man1/lumaverbund-cli.1.gz \
  ./usr/share/mime/packages/lumaverbund.xml \
  ./usr/share/doc/lumaverbund/copyright ./usr/share/doc/lumaverbund/changelog.gz \
  ./usr/share/doc/lumaverbund/examples/lumaverbund.conf \
  ./usr/share/lumaverbund/handbuch/de/index.html ./usr/share/lumaverbund/handbuch/en/index.html \
  ./usr/share/lumaverbund/handbuch/handbuch.css; do
  printf '%s\n' "$contents" | grep -q " $file\$" || fail "the package lacks $file"
done
dpkg-deb --fsys-tarfile "$DEB" | tar -xO ./usr/share/applications/lumaverbund.desktop |
  grep -qx 'MimeType=application/x-lumaverbund;' || fail "the .desktop file does not name application/x-lumaverbund"
depends=$(dpkg-deb --field "$DEB" Depends)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6svg6 libc6; do
  printf '%s\n' "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done

echo "== lintian ($(date +%T))"
if ! command -v lintian >/dev/null 2>&1; then
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends lintian
fi
# Errors fail; warnings are shown. lintian's note about running as root is no finding.
lintian --fail-on error --tag-display-limit 0 "$DEB" || fail "lintian reports errors in $DEB"

ROOT=$(mktemp -d /tmp/lumaverbund-root.XXXXXX)
cleanup() {
  $SUDO umount "$ROOT/proc" 2>/dev/null || true
  $SUDO rm -rf "$ROOT"
}
trap cleanup EXIT INT TERM

echo "== debootstrap bookworm from $MIRROR into $ROOT ($(date +%T))"
$SUDO mkdir -p "$CACHE"
$SUDO debootstrap --variant=minbase --cache-dir="$CACHE" bookworm "$ROOT" "$MIRROR" \
  >"$ROOT.log" 2>&1 ||
  { tail -n 30 "$ROOT.log" >&2; rm -f "$ROOT.log"; fail "debootstrap"; }
rm -f "$ROOT.log"
$SUDO mount -t proc proc "$ROOT/proc"
$SUDO cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
$SUDO cp "$DEB" "$ROOT/tmp/lumaverbund.deb"

in_root() {
  $SUDO chroot "$ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
}

echo "== dpkg -i, then apt-get -f install ($(date +%T))"
# The root has none of Qt yet: dpkg -i unpacks the package and leaves it unconfigured, and
# apt-get -f install brings its dependencies and configures it.
in_root dpkg -i /tmp/lumaverbund.deb || echo "(dependencies missing, as expected in a bare root)"
in_root apt-get update -q || fail "apt-get update in the root"
in_root env DEBIAN_FRONTEND=noninteractive apt-get -f install -y -q --no-install-recommends ||
  fail "apt-get -f install could not satisfy the package's Depends"
status=$(in_root dpkg-query -W -f='${Status}' lumaverbund) || fail "lumaverbund is not known to dpkg"
[ "$status" = "install ok installed" ] || fail "lumaverbund is '$status', not installed"

echo "== lumaverbund-cli --version ($(date +%T))"
version=$(in_root lumaverbund-cli --version) || fail "lumaverbund-cli --version exited with an error"
echo "$version"
printf '%s\n' "$version" | grep -q '^lumaverbund-cli [0-9]' || fail "unexpected version text"

echo "== headless start of the window ($(date +%T))"
# The window runs until it is closed; one that is still up after the timeout has started.
# An exit before that (a missing library or plugin, a crash) fails.
set +e
$SUDO install -d -m 700 "$ROOT/tmp/runtime"
in_root env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/runtime timeout 15 lumaverbund
rc=$?
set -e
[ $rc -eq 124 ] || fail "lumaverbund ended by itself with status $rc instead of running"

echo "== package installs and runs ($(date +%T))"
