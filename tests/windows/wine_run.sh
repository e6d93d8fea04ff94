#!/usr/bin/env bash
# Runs a Windows program of the build under the tests' Wine, with its folder
# mapped for the driver.
#
# usage: wine_run.sh BUILD_DIR PROGRAM.exe [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/wine_env.sh
source "$here/wine_env.sh" "$1"
map_for_driver "$(dirname "$2")"
shift
exec "$WINE" "$@"
