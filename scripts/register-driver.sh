#!/usr/bin/env bash
# Registers the mdbtools ODBC driver system-wide under the name the program's
# connection string asks for. Leaves every other odbcinst.ini entry alone.
set -euo pipefail
name='Microsoft Access Driver (*.mdb)'
driver=$(find /usr/lib -name libmdbodbc.so -print -quit)
if [ -z "$driver" ]; then
  echo "libmdbodbc.so not found: is odbc-mdbtools installed?" >&2
  exit 1
fi
if odbcinst -q -d -n "$name" 2>/dev/null | grep -qx "Driver=$driver"; then
  exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
entry=$(mktemp)
trap 'rm -f "$entry"' EXIT
printf '[%s]\nDescription=Access files through mdbtools\nDriver=%s\nSetup=%s\nFileUsage=1\n' \
  "$name" "$driver" "$driver" >"$entry"
$sudo odbcinst -u -d -n "$name" >/dev/null 2>&1 || true
$sudo odbcinst -i -d -f "$entry" >/dev/null
echo "Registered ODBC driver '$name' -> $driver"
