#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it as a fresh
# machine gets it:
#   check-package.sh BUILD_DIR
# cpack writes orvalle_VERSION_ARCH.deb; its dependencies must resolve; it is
# unpacked into a scratch root, and the installed tree is checked from there
# (check-installed.sh) with the build folder and the source tree hidden; the
# published page is opened in Chromium; lintian finds no error.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$1" && pwd)"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
arch="$(dpkg --print-architecture)"
deb="$build/orvalle_${version}_${arch}.deb"

fail() { echo "FAIL: $*" >&2; exit 1; }
ok() { echo "ok: $*"; }

rm -f "$deb"
(cd "$build" && cpack -G DEB >/dev/null)
[ -f "$deb" ] || fail "cpack wrote no $(basename "$deb")"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
ok "$(basename "$deb"), Depends: $depends"
# What apt would do with it here (a simulation: nothing is installed).
apt-get install --simulate --no-install-recommends "$deb" >/dev/null 2>&1 ||
  fail "apt cannot resolve the package's dependencies: $(apt-get install --simulate "$deb" 2>&1 | tail -3)"
ok "apt resolves its dependencies"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/orvalle-package.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
cp "$here/tests/install/check-installed.sh" "$scratch/"

# Out of reach: a private mount namespace lays empty folders over the build
# folder and the source tree, so the program finds nothing of either.
checks=(
  sh -c 'for dir in "$@"; do mount -t tmpfs -o ro tmpfs "$dir"; done
         [ ! -e "$1/CMakeCache.txt" ] || { echo "FAIL: the build folder is in reach" >&2; exit 1; }
         echo "ok: the build folder and the source tree are out of reach"
         exec "$0/check-installed.sh" "$0/root/usr" '"$version"' "$0/work"'
  "$scratch" "$build" "$here"
)
cd "$scratch"
if [ "$(id -u)" -eq 0 ] && unshare --mount true 2>/dev/null; then
  unshare --mount "${checks[@]}"
elif unshare --mount --map-root-user true 2>/dev/null; then
  unshare --mount --map-root-user "${checks[@]}"
else
  fail "no mount namespace (unshare) to hide the build folder in"
fi

node "$here/tests/e2e/page-opens.js" "$scratch/work/site" "$build/screenshots/package-page-open.png"
ok "the installed program's page opens and closes in Chromium"

# As root lintian says it would rather not be; that note is no finding.
status=0
findings="$(lintian --fail-on error --display-info "$deb" 2>&1)" || status=$?
grep -v 'running with root privileges' <<<"$findings" || true
[ "$status" -eq 0 ] || fail "lintian finds errors"
ok "lintian: no errors"
