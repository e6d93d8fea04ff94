# shellcheck shell=bash
# Sourced with the build folder as $1: the environment every Wine run of the
# tests gets. The program sees a Chinese Windows (ANSI code page 936), and the
# Linux driver behind Wine's ODBC speaks GBK, as the Access driver does there.
wine_build=$(cd "$1" && pwd)
# shellcheck source=/dev/null
source "$wine_build/wine.env"  # WINE, WINEARCH
WINESERVER=$(dirname "$WINE")/wineserver
export WINE WINEARCH WINESERVER
export WINEPREFIX="$wine_build/wineprefix"
export WINEDEBUG=-all
# E2E_DLLOVERRIDES: more overrides, for a test's programs and what they start.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d${E2E_DLLOVERRIDES:+;$E2E_DLLOVERRIDES}"
unset LC_ALL LANGUAGE
export LANG=zh_CN.UTF-8
export MDBICONV=GBK
export ODBCSYSINI="$wine_build/odbc"
export ODBCINI="$wine_build/odbc/odbc.ini"
export MDBPATH="$wine_build/mdbpath"
# Temporary files by their Linux path, which the program under Wine and the
# Linux driver behind it both open.
export TMPDIR="$wine_build/tmp"
mkdir -p "$TMPDIR"

# map_for_driver DIR: lets the driver open DIR's files by the Windows path the
# program gives it. The driver looks a path up under each MDBPATH folder too,
# so a link named exactly like the Windows path (Z:, backslashes and all)
# leads there.
map_for_driver() {
  local dir
  dir=$(cd "$1" && pwd)
  map_name_for_driver "Z:${dir//\//\\}" "$dir"
}

# map_name_for_driver NAME DIR: lets the driver open DIR's files by the
# folder name NAME, its bytes as the driver receives them.
map_name_for_driver() {
  mkdir -p "$MDBPATH"
  ln -sfn "$2" "$MDBPATH/$1"
}

# wine_set_dpi DPI: the dpi of Wine's desktop for the programs started from now
# on (LogPixels, which a display scaled to DPI / 96 sets); the server is
# stopped, so that none keeps the old one.
wine_set_dpi() {
  "$WINESERVER" -k 2>/dev/null
  "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 &&
    "$WINESERVER" -w
}
