#!/usr/bin/env bash
# The program as the installer puts it, for the end-to-end tests in the
# emulated machine. install: msiexec /i /qn installs it into C:\Zelvaro, and a
# launcher beside the installed zelvaro.exe starts it under the tests' Wine,
# the table known to the driver by that folder's Windows name. remove: the
# launcher goes, msiexec /x /qn removes the program, and only the table stays.
#
# usage: installed_program.sh BUILD_DIR MSI install|remove
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/wine_env.sh
source "$here/wine_env.sh" "$1"
# shellcheck source=SCRIPTDIR/checks.sh
source "$here/checks.sh"
msi=$(realpath "$2")
folder='C:\Zelvaro'
installed="$WINEPREFIX/drive_c/Zelvaro"
launcher="$installed/zelvaro-wine"

case $3 in
  install)
    "$WINE" msiexec /i "Z:${msi//\//\\}" /qn >/dev/null 2>&1
    status=$?
    check "msiexec /i /qn installs it: status $status" '[ $status -eq 0 ]'
    check "zelvaro.exe, its driver host and the sample db1.mdb are in $folder: $(echo $(ls "$installed" 2>&1))" \
      '[ -f "$installed/zelvaro.exe" ] && [ -f "$installed/zelvaro-driver-host.exe" ] &&
       [ -f "$installed/db1.mdb" ]'
    map_name_for_driver "$folder" "$installed"
    printf '#!/bin/sh\n# Starts the installed program under the tests'"'"' Wine.\nexec "%s" '"'"'%s\\zelvaro.exe'"'"'\n' \
      "$WINE" "$folder" >"$launcher" && chmod +x "$launcher"
    ;;
  remove)
    rm -f "$launcher"
    "$WINE" msiexec /x "Z:${msi//\//\\}" /qn >/dev/null 2>&1
    status=$?
    check "msiexec /x /qn removes it: status $status" '[ $status -eq 0 ]'
    check "leaving only the table: $(echo $(ls "$installed" 2>&1))" '[ "$(ls "$installed")" = db1.mdb ]'
    ;;
  *)
    echo "usage: installed_program.sh BUILD_DIR MSI install|remove" >&2
    exit 2
    ;;
esac
# msiexec leaves Wine's installer service running, and with it the server.
"$WINESERVER" -k 2>/dev/null
checks_summary
