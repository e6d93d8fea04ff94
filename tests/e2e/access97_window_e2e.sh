#!/usr/bin/env bash
# The window on an Access 97 code table, as sites keep theirs: the sample table
# written in that format beside a copy of the program, then driven as
# window_e2e.sh drives the program, Chinese searches and clicks included. The
# driver is left to the program to tell how that format's text is encoded.
#
# usage: access97_window_e2e.sh PROGRAM MDBWRITE BABM_CSV ARTIFACT_DIR
set -uo pipefail
program=$1
mdbwrite=$2
csv=$3
artifacts=$4/access97
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

unset MDB_JET3_CHARSET
work=$(mktemp -d "${TMPDIR:-/tmp}/zelvaro-access97.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$program" "$(dirname "$program")/zelvaro-driver-host" "$work/" || exit 1
"$mdbwrite" --code-table --format access97 "$csv" "$work/db1.mdb" || exit 1
bash "$here/window_e2e.sh" "$work/$(basename "$program")" "$csv" "$artifacts"
