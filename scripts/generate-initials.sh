#!/usr/bin/env bash
# Regenerates the writer's generated data for filling jx:
#   data/initials/pinyin_initials.txt  the pinyin initials table (LGPL-2.1+),
#       from libime-data's dictionary and data/initials/overrides.txt
#   tools/initials/unicode_tables.cpp  NFKC and the character classes, from
#       the Unicode Character Database
# Installs what it needs (scripts/packages/initials.txt); the build and the
# program need none of it. Prints what it made; review `git diff` after.
#
# usage: scripts/generate-initials.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" initials
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

libime_pinyindict -d /usr/share/libime/sc.dict "$work/sc.txt"
source="libime-data $(dpkg-query -W -f='${Version}' libime-data) (Debian $(cut -d. -f1 /etc/debian_version))"
python3 "$root/scripts/initials/readings_table.py" "$work/sc.txt" \
  /usr/share/unicode/Unihan_Readings.txt.bz2 "$root/data/initials/overrides.txt" "$source" \
  "$root/data/initials/pinyin_initials.txt"
python3 "$root/scripts/initials/unicode_tables.py" /usr/share/unicode \
  "$root/tools/initials/unicode_tables.cpp"
ls -l "$root/data/initials/pinyin_initials.txt" "$root/tools/initials/unicode_tables.cpp"
