#!/usr/bin/env bash
# cmake --install puts the program, the import tool, font16rus, fonts/ and the desktop entry in
# their places, and cpack builds a Debian package holding them.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/usr" >/dev/null
for f in bin/fontpeek bin/fontpeek-import share/fontpeek/font16rus share/fontpeek/fonts/cp437-8x16.fnt \
  share/applications/fontpeek.desktop; do
  [ -e "$work/usr/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
grep -qx "Path=$work/usr/share/fontpeek" "$work/usr/share/applications/fontpeek.desktop" ||
  { echo "FAIL: the desktop entry does not start in the installed folder"; exit 1; }
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null)
deb=$(ls "$work"/pkg/*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/fontpeek ./usr/bin/fontpeek-import ./usr/share/fontpeek/font16rus \
  ./usr/share/fontpeek/fonts/cp866-8x8.fnt ./usr/share/applications/fontpeek.desktop; do
  echo "$contents" | grep -q " $f$" || { echo "FAIL: $f not in the package"; exit 1; }
done
dpkg-deb -x "$deb" "$work/unpacked"
grep -qx "Path=/usr/share/fontpeek" "$work/unpacked/usr/share/applications/fontpeek.desktop" ||
  { echo "FAIL: the packaged desktop entry does not start in /usr/share/fontpeek"; exit 1; }
grep -qx "Exec=/usr/bin/fontpeek" "$work/unpacked/usr/share/applications/fontpeek.desktop" ||
  { echo "FAIL: the packaged desktop entry does not run /usr/bin/fontpeek"; exit 1; }
echo "installed and packaged: $(basename "$deb")"
