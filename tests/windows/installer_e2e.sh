#!/usr/bin/env bash
# The Windows installer under Wine, in the tests' prefix made afresh
# (wine_prefix.sh), as IT runs it (msiexec /qn): it installs into C:\Zelvaro what the zip holds, with
# a Start-menu shortcut and an entry in "Programs and Features"; a site
# replaces the code table; a repair and an upgrade to the next version keep
# that table byte for byte while the programs become the new ones, and one
# Zelvaro stays listed; the older installer is then refused with its message;
# removal leaves only the table. The same again in a folder given by
# INSTALLDIR, where the upgrade follows without being told.
#
# usage: installer_e2e.sh BUILD_DIR MSI NEXT_DIR VERSION_INFO.exe MDBWRITE
#   MSI               this version's installer, its zip beside it
#   NEXT_DIR          the folder with the next version's (tests/windows/build_next_version.sh)
#   VERSION_INFO.exe  tools/version_info.exe, which reads a program's version resource
#   MDBWRITE          the .mdb writer for this machine, which makes the site's table
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/wine_env.sh
source "$here/wine_env.sh" "$1"
msi=$(realpath "$2")
next_msi=$(echo "$3"/zelvaro-*-windows-x86.msi)
[ -f "$next_msi" ] || { echo "FAIL no one next version's installer in $3: $next_msi"; exit 1; }
version_info=$(realpath "$4")
mdbwrite=$5

# shellcheck source=SCRIPTDIR/checks.sh
source "$here/checks.sh"
work=$(mktemp -d "$TMPDIR/installer.XXXXXX")
# The tables a removal leaves go too, so the prefix is as the tests found it.
trap 'rm -rf "$work" "$(unix_path "C:\Zelvaro")" "$(unix_path "C:\医院软件")"' EXIT
"$WINESERVER" -k 2>/dev/null

windows_path() { local path; path=$(realpath -m "$1"); echo "Z:${path//\//\\}"; }
# unix_path C:\FOLDER: the folder in the prefix.
unix_path() { local path=${1#C:\\}; echo "$WINEPREFIX/drive_c/${path//\\//}"; }
# msiexec ARGS...: runs msiexec without a window, logs to $work/msiexec.log
# (in UTF-8) and waits until Wine has written its registry to the prefix.
# Its status is msiexec's.
msiexec() {
  local status
  DISPLAY="" "$WINE" msiexec "$@" /l*v "$(windows_path "$work/msiexec.log")" >/dev/null 2>&1
  status=$?
  "$WINESERVER" -w
  iconv -f GBK -t UTF-8 <"$work/msiexec.log" >"$work/msiexec.utf8.log" 2>/dev/null
  return $status
}
# timed WHAT COMMAND...: runs COMMAND, says how long it took, returns its status.
timed() {
  local status began=$SECONDS
  "${@:2}"
  status=$?
  echo "$1 in $((SECONDS - began)) s (status $status)"
  return $status
}

# What the zips hold, to compare the installed files with.
for package in "$msi" "$next_msi"; do
  mkdir -p "$work/$(basename "$package" .msi)"
  (cd "$work/$(basename "$package" .msi)" && cmake -E tar xf "${package%.msi}.zip")
done
zip_files=$(ls "$work/$(basename "$msi" .msi)" | sort)
this="$work/$(basename "$msi" .msi)"
next="$work/$(basename "$next_msi" .msi)"
version=$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^ProductVersion\t//p')
next_version=$(msiinfo export "$next_msi" Property | tr -d '\r' | sed -n 's/^ProductVersion\t//p')

# installed_files FOLDER: the names of the files in FOLDER.
installed_files() { ls "$1" 2>/dev/null | sort; }
# same_files FOLDER FROM: every file of FROM is in FOLDER with the same bytes.
same_files() {
  local file
  for file in "$2"/*; do
    cmp -s "$file" "$1/$(basename "$file")" || return 1
  done
}
# uninstall_entries: the entries of "Programs and Features" named Zelvaro, one
# "KEY DisplayVersion Publisher" a line.
uninstall_entries() {
  awk '/^\[/ { key = ($0 ~ /\\\\Uninstall\\\\[^\\]*\]/) ? $1 : ""; name = version = publisher = "" }
       key && /^"DisplayName"="Zelvaro"$/ { name = 1 }
       key && /^"DisplayVersion"=/ { version = $0; sub(/^[^=]*="/, "", version); sub(/"$/, "", version) }
       key && /^"Publisher"=/ { publisher = $0; sub(/^[^=]*="/, "", publisher); sub(/"$/, "", publisher) }
       key && /^$/ && name { print key, version, publisher; name = "" }' "$WINEPREFIX/system.reg"
}
# remembered_folder: where the installed Zelvaro is, as its registry says
# (Wine writes a character beyond ASCII there as \xNNNN).
remembered_folder() {
  awk '/^\[/ { in_key = ($0 ~ /^\[Software\\\\(Wow6432Node\\\\)?Zelvaro\]/) }
       in_key && /^"InstallDir"=/ { sub(/^[^=]*="/, ""); sub(/"$/, ""); print }' \
    "$WINEPREFIX/system.reg" | perl -CS -pe 's/\\x([0-9a-f]{4})/chr(hex($1))/ge; s/\\\\/\\/g'
}
# shortcuts: the Start-menu shortcuts named for Zelvaro, for all users or
# for this one (Wine puts a per-machine shortcut in the user's menu).
shortcuts() {
  find "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu" \
    "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/"Start Menu" \
    -iname '*zelvaro*' 2>/dev/null
}
# versions FOLDER: each program's version resource there, "PROGRAM FIELD VALUE" a line.
versions() {
  local folder=$1
  "$WINE" "$version_info" "$folder\\zelvaro.exe" "$folder\\zelvaro-driver-host.exe" \
    "$folder\\mdbwrite.exe" 2>/dev/null | tr -d '\r' |
    awk -F '\t' '{ n = split($1, part, "\\"); print part[n], $2, $3 }'
}
# version_is FOLDER VERSION: each program there carries VERSION in its fixed and its string versions.
version_is() {
  local listed
  listed=$(versions "$1")
  for program in zelvaro.exe zelvaro-driver-host.exe mdbwrite.exe; do
    grep -qx "$program FileVersionNumber $2.0" <<<"$listed" &&
      grep -qx "$program FileVersion $2" <<<"$listed" &&
      grep -qx "$program ProductVersion $2" <<<"$listed" &&
      grep -qx "$program OriginalFilename $program" <<<"$listed" &&
      grep -q "^$program CompanyName ." <<<"$listed" &&
      grep -q "^$program LegalCopyright ." <<<"$listed" &&
      grep -q "^$program FileDescription ." <<<"$listed" || return 1
  done
}

# The site's own table, made as a site makes it.
printf 'bm,fm,name1,jx\r\nZ99.000,,本院自编诊断,BYZBZD\r\n' >"$work/site.csv"
"$mdbwrite" --code-table "$work/site.csv" "$work/site.mdb" >/dev/null 2>&1
check "the site's table differs from the sample" '[ -s "$work/site.mdb" ] && ! cmp -s "$work/site.mdb" "$this/db1.mdb"'

# run_through FOLDER [INSTALLDIR=...]: install, replace the table, repair,
# upgrade, try the older installer, remove, each checked in FOLDER.
run_through() {
  local folder=$1 unix status
  unix=$(unix_path "$folder")
  shift
  echo "--- in $folder"
  timed "installed" msiexec /i "$(windows_path "$msi")" /qn "$@"
  status=$?
  check "msiexec /i /qn $*: status $status" '[ $status -eq 0 ]'
  check "installed into $folder what the zip holds: $(echo $(installed_files "$unix"))" \
    '[ "$(installed_files "$unix")" = "$zip_files" ] && same_files "$unix" "$this"'
  check "the programs are version $version" 'version_is "$folder" "$version"'
  check "a Start-menu shortcut: $(shortcuts | sed 's|.*/||')" \
    '[ "$(shortcuts | sed "s|.*/||")" = "Zelvaro 疾病编码查询.lnk" ]'
  check "\"Programs and Features\" lists it with its version and publisher: $(uninstall_entries)" \
    '[ "$(uninstall_entries | cut -d " " -f 2-)" = "$version Zelvaro developers" ]'
  check "it knows where it is: $(remembered_folder)" '[ "$(remembered_folder)" = "$folder\\" ]'

  cp "$work/site.mdb" "$unix/db1.mdb"
  rm "$unix/zelvaro.exe"
  timed "repaired" msiexec /i "$(windows_path "$msi")" REINSTALL=ALL REINSTALLMODE=amus /qn
  status=$?
  check "a repair puts back a deleted program: status $status" \
    '[ $status -eq 0 ] && cmp -s "$unix/zelvaro.exe" "$this/zelvaro.exe"'
  check "and keeps the site's table byte for byte" 'cmp -s "$work/site.mdb" "$unix/db1.mdb"'

  timed "upgraded" msiexec /i "$(windows_path "$next_msi")" /qn
  status=$?
  check "the next version installs over it: status $status" '[ $status -eq 0 ]'
  check "the site's table is kept byte for byte" 'cmp -s "$work/site.mdb" "$unix/db1.mdb"'
  check "the programs are the next version's ($next_version)" \
    'version_is "$folder" "$next_version" && cmp -s "$unix/zelvaro.exe" "$next/zelvaro.exe" &&
     cmp -s "$unix/zelvaro-driver-host.exe" "$next/zelvaro-driver-host.exe" &&
     cmp -s "$unix/mdbwrite.exe" "$next/mdbwrite.exe"'
  check "only the zip's files are there: $(echo $(installed_files "$unix"))" \
    '[ "$(installed_files "$unix")" = "$zip_files" ]'
  check "one Zelvaro is listed, the next version: $(uninstall_entries)" \
    '[ "$(uninstall_entries | cut -d " " -f 2-)" = "$next_version Zelvaro developers" ]'
  check "one Start-menu shortcut: $(shortcuts | sed 's|.*/||')" \
    '[ "$(shortcuts | sed "s|.*/||")" = "Zelvaro 疾病编码查询.lnk" ]'

  timed "the older version tried" msiexec /i "$(windows_path "$msi")" /qn "$@"
  status=$?
  check "the older version is refused: status $status" '[ $status -ne 0 ]'
  # Wine neither shows nor logs a launch condition's message; the table test reads it.
  check "by its launch condition, which found the next version installed" \
    'grep -q "WIX_DOWNGRADE_DETECTED = {" "$work/msiexec.utf8.log" &&
     grep -q "LaunchConditions" "$work/msiexec.utf8.log" &&
     ! grep -q "CostInitialize" "$work/msiexec.utf8.log"'
  check "and changes nothing: the next version is still there, the table too" \
    'version_is "$folder" "$next_version" && cmp -s "$work/site.mdb" "$unix/db1.mdb" &&
     [ "$(uninstall_entries | cut -d " " -f 2)" = "$next_version" ]'

  timed "removed" msiexec /x "$(windows_path "$next_msi")" /qn
  status=$?
  check "msiexec /x /qn removes it: status $status" '[ $status -eq 0 ]'
  check "leaving only the site's table: $(echo $(installed_files "$unix"))" \
    '[ "$(installed_files "$unix")" = db1.mdb ] && cmp -s "$work/site.mdb" "$unix/db1.mdb"'
  check "no shortcut: $(shortcuts)" '[ -z "$(shortcuts)" ]'
  check "no entry in \"Programs and Features\": $(uninstall_entries)" '[ -z "$(uninstall_entries)" ]'
  check "nor where it was: $(remembered_folder)" '[ -z "$(remembered_folder)" ]'
}

run_through 'C:\Zelvaro'
# A folder of the site's choosing, named in Chinese; the upgrade finds it.
run_through 'C:\医院软件\Zelvaro' 'INSTALLDIR=C:\医院软件\Zelvaro\'
check "the install into another folder left C:\\Zelvaro alone" \
  '[ "$(installed_files "$(unix_path "C:\Zelvaro")")" = db1.mdb ]'

checks_summary
