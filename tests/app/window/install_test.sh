#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands where: both programs, the desktop entry
# (valid for desktop-file-validate, starting "ormilo" with its icon) and the icon.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null

fail() { echo "install test: $*" >&2; exit 1; }
for program in ormilo ormilo-convert; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program missing"
done
entry=$prefix/share/applications/ormilo.desktop
[ -f "$entry" ] || fail "desktop entry missing"
desktop-file-validate "$entry" || fail "desktop entry not valid"
grep -qx 'Exec=ormilo' "$entry" || fail "entry does not start ormilo"
grep -qx 'Icon=ormilo' "$entry" || fail "entry names another icon"
grep -q '^Categories=.*Graphics;' "$entry" || fail "entry is not in Graphics"
icon=$prefix/share/icons/hicolor/scalable/apps/ormilo.svg
[ -f "$icon" ] || fail "icon missing"
grep -q '<svg' "$icon" || fail "icon is not an SVG picture"
echo "installed and valid under $prefix"
