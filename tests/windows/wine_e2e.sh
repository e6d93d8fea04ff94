#!/usr/bin/env bash
# Runs an end-to-end script against the Windows program under a Wine server of
# its own: Wine's desktop belongs to the X session of the script that starts
# it, so none is left over from another script's session. With E2E_DPI set,
# Wine's desktop has that dpi when the script starts, and 96 again after it.
#
# usage: wine_e2e.sh BUILD_DIR SCRIPT [ARGS...]
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/wine_env.sh
source "$here/wine_env.sh" "$1"
"$WINESERVER" -k 2>/dev/null
if [ -n "${E2E_DPI:-}" ]; then
  trap 'wine_set_dpi 96' EXIT
  wine_set_dpi "$E2E_DPI" || { echo "FAIL Wine's dpi could not be set to $E2E_DPI"; exit 1; }
fi
bash "${@:2}"
status=$?
"$WINESERVER" -k 2>/dev/null
exit "$status"
