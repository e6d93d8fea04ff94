#!/usr/bin/env bash
# The Windows programs run on Windows 7 SP1 and import no DLL but Windows'
# own that the loader takes from the system: every function in each
# program's import table is one of IMPORTS_LIST ("DLL FUNCTION" a line),
# which Windows 7 SP1 exports.
#
# usage: imports_test.sh OBJDUMP IMPORTS_LIST PROGRAM.exe...
set -uo pipefail
if [ $# -lt 3 ]; then
  echo "FAIL no program to check: usage: imports_test.sh OBJDUMP IMPORTS_LIST PROGRAM.exe..."
  exit 2
fi
objdump=$1
list=$2
shift 2

failures=0
declare -A allowed
while read -r dll function; do
  [ -n "$dll" ] && [ "${dll:0:1}" != "#" ] && allowed["$dll $function"]=1
done <"$list"
[ "${#allowed[@]}" -gt 0 ] || { echo "FAIL no functions in $list"; exit 1; }

for program in "$@"; do
  name=$(basename "$program")
  # "DLL FUNCTION" for each import; "DLL #ordinal" for one by number, which
  # says nothing about what it is.
  imports=$("$objdump" -p "$program" | awk '
    /^\tDLL Name: / { dll = toupper($3); next }
    dll && /^\tvma:/ { next }
    dll && /^$/ { dll = ""; next }
    dll && /^\t[0-9a-f]+\t/ { name = $NF; if (NF < 3 || name == "<none>") name = "#" $2; print dll, name }')
  count=$(grep -c . <<<"$imports")
  if [ "$count" -eq 0 ]; then
    echo "FAIL $name: no imports read"
    failures=$((failures + 1))
    continue
  fi
  unknown=$(while read -r dll function; do
    [ -n "${allowed["$dll $function"]:-}" ] || echo "$dll $function"
  done <<<"$imports")
  if [ -z "$unknown" ]; then
    echo "PASS $name: its $count imports, from $(cut -d' ' -f1 <<<"$imports" | sort -u | tr '\n' ' ')are all Windows 7's"
  else
    echo "FAIL $name imports what $(basename "$list") does not allow (newer than Windows 7 SP1, or from a DLL it must not import):"
    sed 's/^/  /' <<<"$unknown"
    failures=$((failures + 1))
  fi
done
echo "$failures failed"
[ "$failures" -eq 0 ]
