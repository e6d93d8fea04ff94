#!/usr/bin/env bash
# Packs a 32-bit Windows build (scripts/build-windows.sh makes one) for users,
# into OUT (by default the build's folder):
#   OUT/zelvaro-<version>-windows-x86.zip  the files, unpacked by hand
#   OUT/zelvaro-<version>-windows-x86.msi  the same files as an installer
# Both hold the program and its driver host, the sample db1.mdb, mdbwrite.exe
# with its pinyin initials table and that table's and mdbwrite's licence
# texts, and a usage note.
#
# With a code-signing certificate and its key given as PEM files in
# ZELVARO_SIGN_CERT and ZELVARO_SIGN_KEY, the programs are signed (SHA-256)
# before they are packed, and the installer after it is built.
#
# usage: scripts/package-windows.sh BUILD [OUT]
# Prints the paths of the zip and of the installer as its last two lines.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=${2:-$build}
mkdir -p "$out"
out=$(cd "$out" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip="$out/zelvaro-$version-windows-x86.zip"
msi="$out/zelvaro-$version-windows-x86.msi"

signing=false
if [ -n "${ZELVARO_SIGN_CERT:-}${ZELVARO_SIGN_KEY:-}" ]; then
  for file in "${ZELVARO_SIGN_CERT:-}" "${ZELVARO_SIGN_KEY:-}"; do
    [ -f "$file" ] || {
      echo "package-windows: ZELVARO_SIGN_CERT and ZELVARO_SIGN_KEY must both name PEM files" >&2
      exit 1
    }
  done
  signing=true
else
  echo "package-windows: no ZELVARO_SIGN_CERT and ZELVARO_SIGN_KEY given, so nothing is signed" >&2
fi
# sign FILE: signs FILE in place.
sign() {
  "$signing" || return 0
  osslsigncode sign -certs "$ZELVARO_SIGN_CERT" -key "$ZELVARO_SIGN_KEY" -h sha256 \
    -n "Zelvaro $version" -in "$1" -out "$1.signed" >/dev/null
  mv "$1.signed" "$1"
}

stage="$out/package"
# Those of another version too, so that OUT holds only this version's.
rm -rf "$stage" "$out"/zelvaro-*-windows-x86.zip "$out"/zelvaro-*-windows-x86.msi
mkdir -p "$stage"
programs=(zelvaro.exe zelvaro-driver-host.exe mdbwrite.exe)
files=("${programs[@]}" db1.mdb pinyin_initials.txt README.txt LGPL-2.1.txt UNICODE-LICENSE.txt)
cp "$build/zelvaro.exe" "$build/zelvaro-driver-host.exe" "$build/db1.mdb" \
  "$build/tools/mdbwrite/mdbwrite.exe" "$build/tools/mdbwrite/pinyin_initials.txt" "$stage/"
# Text for Notepad: CRLF, and UTF-8 with a byte order mark where it is not
# ASCII, which Notepad on every Windows reads as it should.
{
  printf '\xEF\xBB\xBF'
  sed 's/$/\r/' "$root/packaging/windows/README.txt"
} >"$stage/README.txt"
# The licence of the pinyin initials table (LGPL-2.1+) and of the Unicode
# data in mdbwrite.exe and in that table.
sed 's/$/\r/' /usr/share/common-licenses/LGPL-2.1 >"$stage/LGPL-2.1.txt"
{
  printf '\xEF\xBB\xBF'
  sed 's/$/\r/' "$root/tools/initials/UNICODE-LICENSE.txt"
} >"$stage/UNICODE-LICENSE.txt"
for program in "${programs[@]}"; do
  sign "$stage/$program"
done

(cd "$stage" && cmake -E tar cf "$zip" --format=zip "${files[@]}")
# The installer also packs the program's icon, for "Programs and Features".
cp "$build/win32/zelvaro.ico" "$stage/"
"$root/scripts/build-msi.sh" "$build/packaging/windows/zelvaro.wxs" "$stage" "$msi"
sign "$msi"
rm -rf "$stage"
echo "$zip"
echo "$msi"
