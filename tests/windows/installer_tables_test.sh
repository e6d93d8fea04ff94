#!/usr/bin/env bash
# The Windows installer's tables, read back with msiinfo: a 32-bit,
# per-machine package in code page 936 holding what the zip beside it holds,
# of the tree's version, with the same upgrade code as the next version's
# installer and a product code of its own; a major upgrade that refuses a
# downgrade with a message; the Start-menu shortcut and the entry in
# "Programs and Features"; the site's code table kept on upgrade, repair and
# removal, and nothing else kept; and who may do what in the folder (Wine
# applies no permissions, so the package's rows are what is checked).
#
# usage: installer_tables_test.sh VERSION MSI NEXT_DIR
#   MSI       the installer of VERSION, with the zip it was packed with beside it
#   NEXT_DIR  the folder with the next version's (tests/windows/build_next_version.sh)
set -uo pipefail
version=$1
msi=$2
next_msi=$(echo "$3"/zelvaro-*-windows-x86.msi)
[ -f "$next_msi" ] || { echo "FAIL no one next version's installer in $3: $next_msi"; exit 1; }
zip=$(realpath "${msi%.msi}.zip")
msi=$(realpath "$msi")
next_msi=$(realpath "$next_msi")

# shellcheck source=SCRIPTDIR/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# rows MSI TABLE: the table's rows, tab-separated, without its three header lines.
rows() { msiinfo export "$1" "$2" | tail -n +4 | tr -d '\r'; }
# property MSI NAME: a value of the Property table.
property() { rows "$1" Property | awk -F '\t' -v name="$2" '$1 == name { print $2 }'; }
# column MSI TABLE KEY N: column N of the table's row whose first column is KEY.
column() { rows "$1" "$2" | awk -F '\t' -v key="$3" -v n="$4" '$1 == key { print $n }'; }
guid='^\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}$'

# --- The package ------------------------------------------------------------
template=$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')
check "for 32-bit Windows (Intel), in Chinese (2052): template '$template'" \
  '[ "$template" = "Intel;2052" ]'
source_flags=$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
check "per machine: ALLUSERS=$(property "$msi" ALLUSERS), installs with elevated rights (source flags $source_flags)" \
  '[ "$(property "$msi" ALLUSERS)" = 1 ] && [ -n "$source_flags" ] && [ $((source_flags & 8)) -eq 0 ]'
codepage=$(msiinfo export "$msi" _ForceCodepage | tr -d '\r' | awk -F '\t' '$2 == "_ForceCodepage" { print $1 }')
check "the database's code page is 936: '$codepage'" '[ "$codepage" = 936 ]'
check "the version is the tree's: '$(property "$msi" ProductVersion)'" \
  '[ "$(property "$msi" ProductVersion)" = "$version" ]'
check "no reboot of its own, also when silent: REBOOT=$(property "$msi" REBOOT)" \
  '[ "$(property "$msi" REBOOT)" = ReallySuppress ]'

# Every file the zip holds, and no other.
unzip_list=$(cd "$work" && cmake -E tar tf "$zip" | sort)
file_names=$(rows "$msi" File | cut -f 3 | sed 's/.*|//' | sort)
check "it installs what the zip holds: $(echo $file_names)" \
  '[ -n "$file_names" ] && [ "$file_names" = "$unzip_list" ]'
# The programs' file versions, which Windows Installer compares on a repair.
for program in zelvaro.exe zelvaro-driver-host.exe mdbwrite.exe; do
  file_version=$(rows "$msi" File | awk -F '\t' -v name="$program" '$3 == name { print $5 }')
  check "$program's file version is $version.0: '$file_version'" '[ "$file_version" = "$version.0" ]'
done

# --- Upgrades ---------------------------------------------------------------
upgrade_code=$(property "$msi" UpgradeCode)
product_code=$(property "$msi" ProductCode)
next_version=$(property "$next_msi" ProductVersion)
check "the next installer is of a higher version: $version, then $next_version" \
  '[ "$(printf "%s\n" "$version" "$next_version" | sort -V | tail -n 1)" = "$next_version" ] &&
   [ "$next_version" != "$version" ]'
check "the upgrade code is the same in both: $upgrade_code" \
  '[[ $upgrade_code =~ $guid && $upgrade_code == "$(property "$next_msi" UpgradeCode)" ]]'
check "the product code is new with the version: $product_code, then $(property "$next_msi" ProductCode)" \
  '[[ $product_code =~ $guid && $(property "$next_msi" ProductCode) =~ $guid &&
      $product_code != "$(property "$next_msi" ProductCode)" ]]'
# Upgrade rows: UpgradeCode, VersionMin, VersionMax, Language, Attributes, Remove, ActionProperty.
# Versions below this one are removed (no OnlyDetect, 2); one above only detected.
older=$(rows "$msi" Upgrade | awk -F '\t' -v code="$upgrade_code" -v v="$version" \
  '$1 == code && $2 == "" && $3 == v && int($5 / 2) % 2 == 0 && int($5 / 512) % 2 == 0 { print $7 }')
newer=$(rows "$msi" Upgrade | awk -F '\t' -v code="$upgrade_code" -v v="$version" \
  '$1 == code && $2 == v && $3 == "" && int($5 / 2) % 2 == 1 && int($5 / 256) % 2 == 0 { print $7 }')
check "older versions are found to be removed ($older), newer ones only detected ($newer)" \
  '[ -n "$older" ] && [ -n "$newer" ]'
check "the upgrade's properties may pass to the install: $(property "$msi" SecureCustomProperties)" \
  'grep -qx "$older;$newer\|$newer;$older" <<<"$(property "$msi" SecureCustomProperties)"'
refusal=$(column "$msi" LaunchCondition "NOT $newer" 2)
check "a downgrade is refused with a message: '$refusal'" \
  'grep -q "已安装更新版本的 Zelvaro" <<<"$refusal"'
# The older version goes before this one comes, so nothing of it is compared with this one's files.
sequence() { column "$msi" InstallExecuteSequence "$1" 3; }
check "the older version is removed after the install is validated, before it begins: $(sequence RemoveExistingProducts)" \
  '[ "$(sequence InstallValidate)" -lt "$(sequence RemoveExistingProducts)" ] &&
   [ "$(sequence RemoveExistingProducts)" -lt "$(sequence InstallInitialize)" ]'
check "the installed version's folder is found before the default is taken, both before the folders are set" \
  '[ "$(sequence AppSearch)" -lt "$(sequence DefaultInstallDir)" ] &&
   [ "$(sequence DefaultInstallDir)" -lt "$(sequence CostFinalize)" ]'

# --- Where it goes, the shortcut and "Programs and Features" ----------------
default_folder=$(rows "$msi" CustomAction | awk -F '\t' '$1 == "DefaultInstallDir" { print $3 "=" $4 }')
check "by default in C:\\Zelvaro (the system's drive) unless INSTALLDIR is given: $default_folder" \
  '[ "$default_folder" = "INSTALLDIR=[WindowsVolume]Zelvaro" ] &&
   [ "$(column "$msi" InstallExecuteSequence DefaultInstallDir 2)" = "NOT INSTALLDIR" ]'
shortcut=$(rows "$msi" Shortcut | awk -F '\t' '$2 == "ProgramMenuFolder"')
check "one shortcut in the Start menu: $shortcut" '[ "$(grep -c . <<<"$shortcut")" = 1 ]'
check "it is named as the Chinese menu entry on Linux: '$(cut -f 3 <<<"$shortcut")'" \
  '[ "$(cut -f 3 <<<"$shortcut" | sed "s/.*|//")" = "Zelvaro 疾病编码查询" ]'
program_key=$(rows "$msi" File | awk -F '\t' '$3 == "zelvaro.exe" { print $1 }')
check "it starts zelvaro.exe in its folder: target '$(cut -f 5 <<<"$shortcut")'" \
  '[ "$(cut -f 5 <<<"$shortcut")" = "[#$program_key]" ] && [ "$(cut -f 12 <<<"$shortcut")" = INSTALLDIR ]'
icon=$(property "$msi" ARPPRODUCTICON)
(cd "$work" && msiinfo extract "$msi" "Icon.$icon" >icon.ico 2>/dev/null)
check "\"Programs and Features\" shows the program's icon ($icon)" \
  '[ -n "$icon" ] && [ "$(head -c 4 "$work/icon.ico" | od -An -tx1 | tr -d " ")" = 00000100 ]'
check "and a publisher: '$(property "$msi" Manufacturer)'" '[ -n "$(property "$msi" Manufacturer)" ]'

# --- What stays -------------------------------------------------------------
# Component attributes: Permanent 16, NeverOverwrite 128.
table_component=$(rows "$msi" File | awk -F '\t' '$3 == "db1.mdb" { print $2 }')
table_attributes=$(column "$msi" Component "$table_component" 4)
check "the table's component ($table_component) is never overwritten once there and stays on removal: attributes $table_attributes" \
  '[ -n "$table_attributes" ] && [ $((table_attributes & 16)) -ne 0 ] && [ $((table_attributes & 128)) -ne 0 ]'
table_file_key=$(rows "$msi" File | awk -F '\t' '$3 == "db1.mdb" { print $1 }')
in_table_component=$(rows "$msi" File | awk -F '\t' -v c="$table_component" '$2 == c { print $3 }')
check "the table's file is the only one in its component, and its key: $in_table_component" \
  '[ "$in_table_component" = db1.mdb ] && [ "$(column "$msi" Component "$table_component" 6)" = "$table_file_key" ]'
kept=$(rows "$msi" Component | awk -F '\t' -v c="$table_component" '$1 != c && int($4 / 16) % 2 + int($4 / 128) % 2 > 0 { print $1 }')
check "no other component is kept: '$kept'" '[ -z "$kept" ]'
check "the table's component is the same in the next version: $(column "$msi" Component "$table_component" 2)" \
  '[ "$(column "$msi" Component "$table_component" 2)" = "$(column "$next_msi" Component "$table_component" 2)" ]'

# --- Who may do what --------------------------------------------------------
# access MASK: the rights an SDDL ACE's rights field grants, as a number.
access() {
  local rights=$1 mask=0 pair
  if [[ $rights == 0x* ]]; then
    echo $((rights))
    return
  fi
  while [ -n "$rights" ]; do
    pair=${rights:0:2} rights=${rights:2}
    case $pair in
      FA) mask=$((mask | 0x1f01ff)) ;;
      FR) mask=$((mask | 0x120089)) ;;
      FW) mask=$((mask | 0x120116)) ;;
      FX) mask=$((mask | 0x1200a0)) ;;
      SD) mask=$((mask | 0x10000)) ;;
      RC) mask=$((mask | 0x20000)) ;;
      WD) mask=$((mask | 0x40000)) ;;
      WO) mask=$((mask | 0x80000)) ;;
      *) echo "unknown right $pair" >&2; echo -1; return ;;
    esac
  done
  echo "$mask"
}
# grants SDDL TRUSTEE SCOPE: the rights TRUSTEE has by the SDDL's allow ACEs
# on the object itself (SCOPE self) or on a file created in it (SCOPE file),
# or "deny" when it has a deny ACE, "unprotected" when the SDDL lets its
# parent's ACEs in.
grants() {
  local sddl=$1 trustee=$2 scope=$3 mask=0 ace type flags rights sid
  [[ $sddl == D:P* ]] || { echo unprotected; return; }
  while read -r ace; do
    IFS=';' read -r type flags rights _ _ sid <<<"$ace"
    [ "$sid" = "$trustee" ] || continue
    [ "$type" = A ] || { echo deny; return; }
    if { [ "$scope" = self ] && [[ $flags != *IO* ]]; } || { [ "$scope" = file ] && [[ $flags == *OI* ]]; }; then
      mask=$((mask | $(access "$rights")))
    fi
  done < <(grep -o '([^)]*)' <<<"$sddl" | tr -d '()')
  echo "$mask"
}
# trustees SDDL: the trustees its ACEs name.
trustees() { grep -o '([^)]*)' <<<"$1" | tr -d '()' | cut -d ';' -f 6 | sort -u | tr '\n' ' '; }
# Rights: list or read 0x1, add a file or write 0x2, add a folder or append 0x4,
# write extended attributes 0x10, delete a child 0x40, write attributes 0x100,
# delete 0x10000, change permissions 0x40000, take ownership 0x80000.
full=$((0x1f01ff))
read_run=$((0x1200a9))
has() { [ $(($1 & ($2))) -eq $(($2)) ]; }
lacks() { [ $(($1 & ($2))) -eq 0 ]; }

locks=$(rows "$msi" MsiLockPermissionsEx)
folder=$(awk -F '\t' '$2 == "INSTALLDIR" && $3 == "CreateFolder" { print $4 }' <<<"$locks")
check "the folder's permissions are set: '$folder'" '[ -n "$folder" ]'
check "the folder is created by an installed component, so its permissions apply" \
  '[ -n "$(rows "$msi" CreateFolder | awk -F "\t" "\$1 == \"INSTALLDIR\"")" ]'
check "they name the system, administrators, users and a new file's owner, no one else: $(trustees "$folder")" \
  '[ "$(trustees "$folder")" = "BA BU OW SY " ]'
for trustee in SY BA; do
  check "$trustee has full control of the folder and of a file created in it" \
    '[ "$(grants "$folder" $trustee self)" = $full ] && [ "$(grants "$folder" $trustee file)" = $full ]'
done
users_self=$(grants "$folder" BU self)
check "users may list the folder and create files in it: $users_self" \
  'has "$users_self" "$read_run | 0x2"'
check "but neither create folders in it, nor delete what it holds, nor change it: $users_self" \
  'lacks "$users_self" "0x4 | 0x10 | 0x40 | 0x100 | 0x10000 | 0x40000 | 0x80000"'
users_file=$(grants "$folder" BU file)
check "every user may read, write and delete a file created in the folder (the lock file): $users_file" \
  'has "$users_file" "$read_run | 0x2 | 0x4 | 0x10000"'
check "but not change who may use it: $users_file" 'lacks "$users_file" "0x40000 | 0x80000"'
owner_file=$(grants "$folder" OW file)
check "nor may the user who created it: $owner_file" '[ "$owner_file" = "$users_file" ]'

files=$(rows "$msi" File | cut -f 1 | sort)
locked=$(awk -F '\t' '$3 == "File" { print $2 }' <<<"$locks" | sort)
check "every installed file has permissions of its own: $(echo $locked)" '[ "$locked" = "$files" ]'
while IFS=$'\t' read -r _ file _ sddl _; do
  name=$(column "$msi" File "$file" 3 | sed 's/.*|//')
  check "$name: only the system, administrators and users: $(trustees "$sddl")" \
    '[ "$(trustees "$sddl")" = "BA BU SY " ]'
  check "$name: administrators and the system full control, users read and run it, no more: $(grants "$sddl" BU self)" \
    '[ "$(grants "$sddl" SY self)" = $full ] && [ "$(grants "$sddl" BA self)" = $full ] &&
     [ "$(grants "$sddl" BU self)" = $read_run ]'
done < <(awk -F '\t' '$3 == "File"' <<<"$locks")

checks_summary
