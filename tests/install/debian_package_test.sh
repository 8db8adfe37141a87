#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package: made by CPack from the build, checked by lintian, installed with dpkg, the
# installed program run from the menu's launcher, and removed again without a trace.
#   debian_package_test.sh BUILD_DIR     (exit status 77: skipped)
set -euo pipefail
build=$(cd "$1" && pwd)
skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
command -v dpkg > /dev/null && command -v dpkg-deb > /dev/null || skip "dpkg is missing"
command -v cpack > /dev/null || skip "cpack is missing"
# CPack finds the package's library dependencies with these two.
command -v file > /dev/null || skip "file is missing (Debian package file)"
command -v dpkg-shlibdeps > /dev/null || skip "dpkg-shlibdeps is missing (Debian package dpkg-dev)"
# One package test at a time on this machine (other build folders run it too).
exec 9> /tmp/qx-atomik-package-test.lock
flock 9
if dpkg-query -W -f='${Status}' qx-atomik 2> /dev/null | grep -q 'install ok installed'; then
  skip "a qx-atomik package is installed on this machine already; the test would replace it"
fi
for path in /usr/bin/qx-atomik /usr/bin/qx-atomik-start /usr/share/qx-atomik; do
  [ ! -e "$path" ] || skip "$path exists outside any package; the test would replace it"
done

scratch=$(mktemp -d /tmp/qx-deb-XXXXXX)
installed=no
cleanup() {
  [ "$installed" = yes ] && dpkg -r qx-atomik > /dev/null 2>&1
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# 1. The package from the same tree.
cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack did not make the package"; }
deb=$(ls "$scratch/package"/qx-atomik_*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = qx-atomik ] || fail "the package has the wrong name"
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL2"

# 2. lintian, where it is installed: no errors (its warnings are shown).
if command -v lintian > /dev/null; then
  lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true
  lintian --fail-on error "$deb" > /dev/null 2>&1 || fail "lintian reports errors"
else
  echo "lintian is not installed; the package is not checked by it"
fi

# 3. Installed cleanly, every file of it in place.
dpkg -i "$deb" > "$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -i failed"; }
installed=yes
dpkg-query -W -f='${Status}' qx-atomik | grep -q 'install ok installed' || fail "the package is not installed"
dpkg -V qx-atomik || fail "the installed files do not match the package"
for path in /usr/bin/qx-atomik /usr/bin/qx-atomik-headless /usr/bin/qx-atomik-start; do
  [ -x "$path" ] || fail "$path is not installed"
done
grep -qx 'Exec=/usr/bin/qx-atomik-start' /usr/share/applications/qx-atomik.desktop ||
  fail "the menu entry does not start /usr/bin/qx-atomik-start"

# 4. The installed program, started by the launcher from another directory, in a fresh working folder.
mkdir -p "$scratch/elsewhere" "$scratch/home"
answer=$(cd "$scratch/elsewhere" && HOME="$scratch/home" XDG_DATA_HOME="$scratch/xdg" \
  /usr/bin/qx-atomik-start --program /usr/bin/qx-atomik-headless <<'SCRIPT'
wait 6000
read 5 467 11
key p
wait 1500
key j
wait 3000
SCRIPT
) || fail "the installed program ended with status $?"
[ "$answer" = Wasserstoff ] || fail "the installed program shows '$answer' as the first element"
cmp -s "$scratch/xdg/qx-atomik/DATEN.DAT" /usr/share/qx-atomik/DATEN.DAT || fail "the working folder was not seeded"

# 5. Removed without a trace.
files=$(dpkg-query -L qx-atomik | while read -r path; do [ -f "$path" ] && echo "$path"; done)
dpkg -r qx-atomik > "$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -r failed"; }
installed=no
dpkg-query -W -f='${Status}' qx-atomik 2> /dev/null | grep -q 'install ok installed' && fail "the package is still installed"
for path in $files; do
  [ ! -e "$path" ] || fail "$path is left after the removal"
done
[ ! -e /usr/share/qx-atomik ] || fail "/usr/share/qx-atomik is left after the removal"

echo "debian package test passed"
