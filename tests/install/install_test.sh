#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The installed program: `cmake --install` into a temporary prefix, then the menu's launcher
# from another directory seeds the user's working folder, and a second start keeps the user's
# edited files.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d /tmp/qx-install-XXXXXX)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > "$scratch/install.log"

# 1. Everything in its usual place; the delivered files read-only.
for path in bin/qx-atomik bin/qx-atomik-headless bin/qx-atomik-start; do
  [ -x "$prefix/$path" ] || fail "$path is not installed as a program"
done
files=(DATEN.DAT FORMEL.DAT LEXIKON.TXT HANDBUCH.DOC)
for file in "${files[@]}"; do
  installed="$prefix/share/qx-atomik/$file"
  [ -f "$installed" ] || fail "$file is not installed"
  [ "$(stat -c %a "$installed")" = 444 ] || fail "$file is installed writable"
  cmp -s "$installed" "$build/data/$file" || fail "$file differs from the build's"
done
for path in share/applications/qx-atomik.desktop share/icons/hicolor/scalable/apps/qx-atomik.svg \
            share/icons/hicolor/48x48/apps/qx-atomik.png share/man/man1/qx-atomik.1.gz \
            share/man/man1/qx-atomik-headless.1.gz share/man/man1/qx-atomik-start.1.gz; do
  [ -s "$prefix/$path" ] || fail "$path is not installed"
done
entry="$prefix/share/applications/qx-atomik.desktop"
grep -qx "Exec=$prefix/bin/qx-atomik-start" "$entry" || fail "the menu entry does not start the installed launcher"
grep -qx 'Categories=Education;Science;Chemistry;' "$entry" || fail "the menu entry has the wrong categories"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$entry" || fail "the menu entry is not valid"
fi

# Starts the installed launcher as the menu does, from an unrelated directory, with the
# headless runner in the program's place; prints the runner's answers.
start() {
  (cd "$scratch/elsewhere" && "$prefix/bin/qx-atomik-start" --program "$prefix/bin/qx-atomik-headless" <<'SCRIPT'
wait 6000
read 5 467 11
key p
wait 1500
key j
wait 3000
SCRIPT
  )
}
mkdir -p "$scratch/elsewhere" "$scratch/home"
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/xdg"
work="$XDG_DATA_HOME/qx-atomik"

# 2. The first start seeds the working folder with writable copies and runs in it.
answer=$(start) || fail "the first start ended with status $?"
[ "$answer" = Wasserstoff ] || fail "the first start shows '$answer' as the first element"
for file in "${files[@]}"; do
  cmp -s "$work/$file" "$prefix/share/qx-atomik/$file" || fail "$file was not seeded"
  [ -w "$work/$file" ] || fail "the seeded $file is not writable"
done
[ -z "$(ls -A "$scratch/elsewhere")" ] || fail "the program wrote into the directory it was started from"

# 3. A changed file stays and is the one the program reads; a missing one comes back.
printf 'Hydrogenium' | dd of="$work/DATEN.DAT" bs=1 seek=1 conv=notrunc status=none
cp "$work/DATEN.DAT" "$scratch/edited.dat"
rm "$work/HANDBUCH.DOC"
answer=$(start) || fail "the second start ended with status $?"
[ "$answer" = Hydrogenium ] || fail "the second start shows '$answer', not the user's edited name"
cmp -s "$work/DATEN.DAT" "$scratch/edited.dat" || fail "the user's DATEN.DAT was overwritten"
cmp -s "$work/HANDBUCH.DOC" "$prefix/share/qx-atomik/HANDBUCH.DOC" || fail "the missing HANDBUCH.DOC was not seeded again"
[ -z "$(find "$work" -name '.*' -type f)" ] || fail "the launcher left partial copies behind"

# 4. Without XDG_DATA_HOME (or with a relative one, which is to be ignored) the folder is in HOME.
unset XDG_DATA_HOME
answer=$(start) || fail "the start without XDG_DATA_HOME ended with status $?"
[ "$answer" = Wasserstoff ] || fail "the start without XDG_DATA_HOME shows '$answer'"
[ -f "$HOME/.local/share/qx-atomik/DATEN.DAT" ] || fail "the working folder is not under HOME"
rm -rf "$HOME/.local"
answer=$(XDG_DATA_HOME=relative start) || fail "the start with a relative XDG_DATA_HOME ended with status $?"
[ -f "$HOME/.local/share/qx-atomik/DATEN.DAT" ] || fail "a relative XDG_DATA_HOME was used"
[ ! -e "$scratch/elsewhere/relative" ] || fail "a relative XDG_DATA_HOME was used"

echo "install test passed"
