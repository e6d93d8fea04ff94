#!/usr/bin/env bash
# Builds the Windows installer with wixl from the source the 32-bit build
# configured (packaging/windows/zelvaro.wxs.in) and a folder of the files it
# installs, then sets in the package's database what wixl 0.101 cannot write:
#   - the code page 936 and the texts in Chinese (wixl fails on any character
#     beyond ASCII), and the package's language;
#   - the site's code table's component: never overwritten once there, so an
#     upgrade or a repair keeps a replaced table, and left on removal;
#   - the programs' file versions, which Windows Installer compares on repair;
#   - the permissions of the folder and of every file it installs.
#
# usage: scripts/build-msi.sh WXS STAGE MSI
#   WXS    the configured source (build/windows-x86/packaging/windows/zelvaro.wxs)
#   STAGE  a folder holding every file the source names, the icon among them
set -euo pipefail
wxs=$(realpath "$1")
stage=$2
msi=$(realpath -m "$3")

rm -f "$msi"
# wixl finds the files it packs in its working folder. It tells that a
# shortcut is not advertised with a line "unimplemented", which is not news.
(cd "$stage" && wixl --arch x86 --output "$msi" "$wxs") 2> >(grep -v 'unimplemented' >&2)

version=$(msiinfo export "$msi" Property | sed -n 's/^ProductVersion\t\(.*\)\r$/\1/p')
[ -n "$version" ] || { echo "build-msi: no ProductVersion in $msi" >&2; exit 1; }

# The database's code page, before any text beyond ASCII goes in.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '\r\n\r\n936\t_ForceCodepage\r\n' >"$work/_ForceCodepage.idt"
msibuild "$msi" -i "$work/_ForceCodepage.idt"
msibuild "$msi" -s "Zelvaro $version" "$(msiinfo suminfo "$msi" | sed -n 's/^Author: //p')" "Intel;2052"

# Who may do what (SDDL). SY is the system, BA the administrators, BU the
# users; FA is full control, FRFX read and run.
#   The folder, protected from what its parent passes on: administrators and
#   the system full control over it and all in it; users may list it and
#   create files in it (0x1200ab: read and run, and add a file), but neither
#   create folders nor delete what is in it. A file a user creates there (the
#   driver's lock file db1.ldb, which every user who has the table open
#   writes) may be read, written and deleted by every user alike (0x1301bf,
#   inherited by new files only); its owner gets no more than that (OW), so
#   cannot change who may use it.
folder_sddl='D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;;0x1200ab;;;BU)(A;OIIO;0x1301bf;;;BU)(A;OIIO;0x1301bf;;;OW)'
#   Each installed file, the table among them: users read and run it, and no
#   more, whatever the folder passes on to new files.
file_sddl='D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FRFX;;;BU)'

queries=(
  # NeverOverwrite (128) and Permanent (16).
  "UPDATE \`Component\` SET \`Attributes\` = 144 WHERE \`Component\` = 'CodeTable'"
  # Named as the menu entry on a Chinese Linux desktop; the short name only
  # where Windows is told to use short names.
  "UPDATE \`Shortcut\` SET \`Name\` = 'ZELVARO|Zelvaro 疾病编码查询',
     \`Description\` = '按疾病名称或拼音首字母查询 ICD 疾病编码' WHERE \`Shortcut\` = 'StartMenu'"
  "UPDATE \`LaunchCondition\` SET \`Description\` =
     '已安装更新版本的 Zelvaro，不能安装旧版本。A newer version of Zelvaro is already installed.'
     WHERE \`Condition\` = 'NOT WIX_DOWNGRADE_DETECTED'"
  "UPDATE \`File\` SET \`Version\` = '$version.0', \`Language\` = '2052'
     WHERE \`File\` = 'zelvaro.exe' OR \`File\` = 'zelvaro_driver_host.exe' OR \`File\` = 'mdbwrite.exe'"
  # Windows Installer 5 (Windows 7) and later apply these rows.
  "CREATE TABLE \`MsiLockPermissionsEx\` (\`MsiLockPermissionsEx\` CHAR(72) NOT NULL,
     \`LockObject\` CHAR(72) NOT NULL, \`Table\` CHAR(32) NOT NULL, \`SDDL\` LONGCHAR NOT NULL,
     \`Condition\` CHAR(255) PRIMARY KEY \`MsiLockPermissionsEx\`)"
  "INSERT INTO \`MsiLockPermissionsEx\` (\`MsiLockPermissionsEx\`, \`LockObject\`, \`Table\`, \`SDDL\`)
     VALUES ('Lock.INSTALLDIR', 'INSTALLDIR', 'CreateFolder', '$folder_sddl')"
)
while IFS=$'\t' read -r file _; do
  queries+=("INSERT INTO \`MsiLockPermissionsEx\` (\`MsiLockPermissionsEx\`, \`LockObject\`, \`Table\`, \`SDDL\`)
     VALUES ('Lock.$file', '$file', 'File', '$file_sddl')")
done < <(msiinfo export "$msi" File | tail -n +4)

args=()
for query in "${queries[@]}"; do
  args+=(-q "$query")
done
msibuild "$msi" "${args[@]}"
