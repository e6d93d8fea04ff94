#!/usr/bin/env bash
# mdbwrite.exe on a Chinese Windows (Wine with code page 936): a CSV as Excel
# saves it there, under a Chinese file name, becomes a table under a Chinese
# file name; a sheet under its own headers goes in as it is, its jx filled
# from the pinyin initials table beside mdbwrite.exe; its messages reach a
# pipe in code page 936 and a console as text the console shows.
#
# usage: mdbwrite_wine.sh BUILD_DIR MDBWRITE.exe
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/wine_env.sh
source "$here/wine_env.sh" "$1"
mdbwrite=$2

failures=0
# check WHAT COMMAND...: one check, passed when COMMAND succeeds.
check() {
  if "${@:2}"; then
    echo "PASS $1"
  else
    echo "FAIL $1"
    failures=$((failures + 1))
  fi
}
work=$(mktemp -d "$TMPDIR/mdbwrite.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
gbk() { iconv -f UTF-8 -t GBK; }

printf 'bm,fm,name1,jx\r\nA01.000,,伤寒,SH\r\nA01.100,x001,甲型副伤寒,JXFSH\r\n' | gbk >编码表.csv
"$WINE" "$mdbwrite" --code-table 编码表.csv 数据库.mdb >out.txt 2>err.txt
check "编码表.csv (code page 936) becomes 数据库.mdb: status $?, stderr '$(cat err.txt)'" \
  test -f 数据库.mdb
# The Linux tools read in UTF-8, not in the GBK the driver speaks under Wine.
exported=$(env -u MDBICONV mdb-export 数据库.mdb babm)
check "数据库.mdb holds the rows: $exported" [ "$exported" = 'bm,fm,name1,jx
"A01.000",,"伤寒","SH"
"A01.100","x001","甲型副伤寒","JXFSH"' ]

# A sheet as a site gets it, saved by Excel: its own headers, no jx.
printf '诊断编码,诊断名称,备注\r\nA01.000,伤寒,\r\nI64.X00,脑卒中,门诊\r\n' | gbk >诊断.csv
"$WINE" "$mdbwrite" --code-table --column bm=诊断编码 --column name1=诊断名称 诊断.csv 诊断.mdb \
  >out.txt 2>err.txt
status=$?
filled=$(env -u MDBICONV mdb-export -Q 诊断.mdb babm 2>&1 | tr '\n' ' ')
check "a sheet under its own headers gets jx filled (status $status): $filled" \
  [ "$filled" = 'bm,fm,name1,jx A01.000,,伤寒,SH I64.X00,,脑卒中,NCZ ' ]
check "the fill is counted: $(iconv -f GBK -t UTF-8 <err.txt)" \
  grep -q 'filled jx from name1 in 2 rows' err.txt

# Without its table beside it, mdbwrite.exe says where it looked and writes nothing.
mkdir alone && cp "$mdbwrite" alone/
"$WINE" alone/"$(basename "$mdbwrite")" --code-table --column bm=诊断编码 \
  --column name1=诊断名称 诊断.csv 无表.mdb >out.txt 2>err.txt
status=$?
check "no table beside it: status $status, $(iconv -f GBK -t UTF-8 <err.txt)" \
  test "$status" -eq 1 -a ! -e 无表.mdb
check "the message names the file it looked for" \
  grep -q 'no pinyin initials table: looked for .*alone\\pinyin_initials.txt' err.txt

# --overwrite replaces a table in place (keeping the file's permissions, which
# Wine does not apply), and creates one that is not there yet.
"$WINE" "$mdbwrite" --overwrite --code-table --column bm=诊断编码 --column name1=诊断名称 \
  诊断.csv 数据库.mdb >out.txt 2>err.txt
status=$?
replaced=$(env -u MDBICONV mdb-export -Q 数据库.mdb babm 2>&1 | tr '\n' ' ')
check "--overwrite replaces 数据库.mdb (status $status): $replaced" \
  [ "$replaced" = 'bm,fm,name1,jx A01.000,,伤寒,SH I64.X00,,脑卒中,NCZ ' ]
check "and leaves no file of its own beside it: $(ls)" [ -z "$(ls | grep -F '.tmp-')" ]

# The same file name in the message, in code page 936 on a pipe.
printf 'bm,fm,name1,jx,备注\r\n' | gbk >编码表.csv
"$WINE" "$mdbwrite" --code-table 编码表.csv 新.mdb >out.txt 2>err.txt
status=$?
want="编码表.csv:1: column 备注 is not one of the code table's (bm, fm, name1, jx); --column COLUMN=备注 says which one it is"
check "refused with status 1 (got $status), nothing written" test "$status" -eq 1 -a ! -e 新.mdb
check "the message reaches a pipe in code page 936: $(iconv -f GBK -t UTF-8 <err.txt)" \
  cmp -s <(tr -d '\r' <err.txt) <(printf '%s\n' "$want" | gbk)

# On a console (here a pseudo-terminal that Wine's console writes to in the
# terminal's encoding, UTF-8) the message reads as it should; the console
# wraps it at its 80 columns.
script -qec "'$WINE' '$mdbwrite' --code-table 编码表.csv 新.mdb" /dev/null >console.txt
check "the message shows on a console: $(tr -d '\r' <console.txt)" \
  grep -qF "$want" <(tr -d '\r\n' <console.txt)

echo "$failures failed"
[ "$failures" -eq 0 ]
