#!/usr/bin/env bash
# The window on a site's table whose jx the writer filled: the sample as a
# site's sheet would hold it (headers of its own, a remark column, no jx),
# written with --column beside a copy of the program, then driven as
# window_e2e.sh drives the program. Its search by initials (typed "sh") finds
# the rows by the jx the writer filled, and the rows it expects are the
# written table's own, read back by mdbtools.
#
# usage: filled_jx_e2e.sh PROGRAM MDBWRITE BABM_CSV ARTIFACT_DIR
set -uo pipefail
program=$1
mdbwrite=$2
csv=$3
artifacts=$4/filled_jx
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail_now() { printf 'FAIL %s\n' "$*"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/zelvaro-filled-jx.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$program" "$(dirname "$program")/zelvaro-driver-host" "$work/" || exit 1

# The sheet: 诊断编码 (code), 附加编码 (its suffix), 诊断名称 (name), 备注 (remark).
{
  echo '诊断编码,附加编码,诊断名称,备注'
  tail -n +2 "$csv" | cut -d, -f1-3 | sed 's/$/,/'
} >"$work/sheet.csv"
"$mdbwrite" --code-table --column bm=诊断编码 --column fm=附加编码 --column name1=诊断名称 \
  "$work/sheet.csv" "$work/db1.mdb" 2>"$work/mdbwrite.err" ||
  fail_now "mdbwrite: $(cat "$work/mdbwrite.err")"
grep -q "filled jx from name1 in $(($(wc -l <"$csv") - 1)) rows" "$work/mdbwrite.err" ||
  fail_now "mdbwrite did not fill every row: $(cat "$work/mdbwrite.err")"

# What the list must show: the written table itself, jx as filled.
env -u MDBICONV mdb-export -Q "$work/db1.mdb" babm >"$work/expected.csv" ||
  fail_now "mdb-export cannot read the written table"
first_sh=$(grep -m1 ',SH$' "$work/expected.csv")
[ "$first_sh" = 'A01.000,,伤寒,SH' ] || fail_now "伤寒 was not filled as SH: '$first_sh'"
printf 'PASS the writer filled jx (伤寒 SH) under the sheet'"'"'s own headers\n'

bash "$here/window_e2e.sh" "$work/$(basename "$program")" "$work/expected.csv" "$artifacts"
