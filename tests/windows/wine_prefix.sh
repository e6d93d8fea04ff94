#!/usr/bin/env bash
# Makes the tests' Wine prefix afresh in the build folder, or with --stop ends
# the Wine server that the tests left running.
#
# usage: wine_prefix.sh BUILD_DIR [--stop]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/wine_env.sh
source "$here/wine_env.sh" "$1"
if [ "${2:-}" = --stop ]; then
  "$WINESERVER" -k 2>/dev/null || true
  exit 0
fi
"$WINESERVER" -k 2>/dev/null || true
rm -rf "$WINEPREFIX" "$MDBPATH"
started=$SECONDS
# No display: the prefix is made without windows.
DISPLAY="" "$WINE" wineboot -i >/dev/null 2>&1
"$WINESERVER" -w
[ -f "$WINEPREFIX/system.reg" ] || { echo "wineboot made no prefix in $WINEPREFIX"; exit 1; }
echo "Wine prefix ($WINEARCH) made in $((SECONDS - started)) s: $WINEPREFIX"
