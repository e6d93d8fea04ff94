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
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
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
  local dir windows
  dir=$(cd "$1" && pwd)
  windows="Z:${dir//\//\\}"
  mkdir -p "$MDBPATH"
  ln -sfn "$dir" "$MDBPATH/$windows"
}
