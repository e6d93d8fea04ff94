# shellcheck shell=bash
# Sourced by package_test.sh: checks of the built .deb that need no install.

# check_linters DEB TREE: lintian finds no error or warning in DEB (its info
# and pedantic tags are shown), and the menu entry and AppStream file of the
# unpacked TREE validate.
check_linters() {
  local deb=$1 tree=$2 out
  if out=$(lintian --fail-on error,warning --display-info --pedantic --display-experimental "$deb" 2>&1); then
    pass "lintian: no errors or warnings"
  else
    fail "lintian: errors or warnings"
  fi
  [ -z "$out" ] || printf '%s\n' "$out" | sed 's/^/  lintian: /'

  out=$(desktop-file-validate "$tree/usr/share/applications/zelvaro.desktop" 2>&1)
  expect "desktop-file-validate: nothing to report" "desktop-file-validate: $out" [ -z "$out" ]

  local metainfo=("$tree"/usr/share/metainfo/*.metainfo.xml)
  if out=$(appstreamcli validate --no-net "${metainfo[@]}" 2>&1); then
    pass "appstreamcli validate: ${metainfo[*]##*/}"
  else
    fail "appstreamcli validate: $out"
  fi
}

# check_layout DEB TREE VERSION: the package's version, where its files lie,
# what the links point at, which file is a conffile, and the icon's sizes.
check_layout() {
  local deb=$1 tree=$2 version=$3 path kind target
  expect "package version $version" "package version $(dpkg-deb -f "$deb" Version), want $version" \
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ]

  while read -r path kind target; do
    case $kind in
      program) expect "$path: a program" "$path: missing or not executable" \
        test -f "$tree/$path" -a -x "$tree/$path" ;;
      file) expect "$path: a file" "$path: missing" test -f "$tree/$path" -a ! -L "$tree/$path" ;;
      link) expect "$path -> $target" "$path -> $(readlink "$tree/$path"), want $target" \
        [ "$(readlink "$tree/$path")" = "$target" ] ;;
    esac
  done <<'EOF_LAYOUT'
usr/lib/zelvaro/zelvaro                             program
usr/lib/zelvaro/zelvaro-driver-host                 program
usr/bin/zelvaro                                     link ../lib/zelvaro/zelvaro
usr/lib/zelvaro/db1.mdb                             link /etc/zelvaro/db1.mdb
etc/zelvaro/db1.mdb                                 file
usr/bin/zelvaro-mdbwrite                            program
usr/share/zelvaro/babm.csv                          file
usr/share/zelvaro/pinyin_initials.txt               file
usr/share/applications/zelvaro.desktop              file
usr/share/metainfo/org.zelvaro.zelvaro.metainfo.xml file
usr/share/man/man1/zelvaro.1.gz                     file
usr/share/man/man1/zelvaro-mdbwrite.1.gz            file
EOF_LAYOUT

  local conffiles
  conffiles=$(dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles 2>/dev/null)
  expect "the one conffile is /etc/zelvaro/db1.mdb" "conffiles: '$conffiles'" \
    [ "$conffiles" = /etc/zelvaro/db1.mdb ]
  # Readable by the clerk, who is not root.
  expect "db1.mdb is readable by everyone" "db1.mdb mode $(stat -c %a "$tree/etc/zelvaro/db1.mdb")" \
    [ "$(stat -c %a "$tree/etc/zelvaro/db1.mdb")" = 644 ]

  local size png got colours
  for size in 16 32 48 64 128 256; do
    png="$tree/usr/share/icons/hicolor/${size}x$size/apps/zelvaro.png"
    got=$(identify -format '%m %wx%h' "$png" 2>/dev/null)
    colours=$(identify -format '%k' "$png" 2>/dev/null)
    # More than a few colours: an icon that was drawn, not a blank.
    expect "icon ${size}x$size: a drawn PNG" "icon ${size}x$size: '$got', ${colours:-no} colours" \
      [ "$got" = "PNG ${size}x$size" -a "${colours:-0}" -gt 8 ]
  done
}
