#!/usr/bin/env bash
# Builds the emulated x86-64 machine in which the 32-bit Windows program's tests
# run (this machine's kernel cannot execute 32-bit code, the emulated one's can):
#   build/x86-guest/root.img     a Debian root with the packages of
#                                tests/windows/guest/packages.txt, ext4
#   build/x86-guest/vmlinuz, initrd.img   its own kernel and initrd
# The root keeps the Wine prefix the tests start from, made by booting the
# machine once (tests/windows/guest/make_prefix.sh).
# Builds the root only when it is missing or its package list or scripts
# changed, and makes the prefix again only when it or what makes it changed.
# Needs root for debootstrap and chroot (through sudo otherwise); what it
# mounts it unmounts, also on failure.
#
# usage: scripts/build-x86-guest.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
guest_dir="$root/tests/windows/guest"
out="$root/build/x86-guest"
log="$out-build.log"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# stamp FILE...: what a part of the image is made from, in one line.
stamp() {
  local sum
  sum=$(cat "$@" | sha256sum)
  echo "${sum%% *}"
}
root_stamp=$(stamp "${BASH_SOURCE[0]}" "$guest_dir"/{packages.txt,init.sh})
prefix_stamp=$(stamp "$guest_dir"/{make_prefix.sh,wine.env} "$root"/tests/windows/{wine_prefix.sh,wine_env.sh})
current() { [ -f "$out/root.img" ] && [ "$(cat "$out/$1.stamp" 2>/dev/null)" = "$2" ]; }
if current root "$root_stamp" && current prefix "$prefix_stamp"; then
  exit 0
fi

started=$SECONDS
: >"$log"
step() {  # step WHAT COMMAND...: runs COMMAND into the log; on failure shows its end
  local what=$1 step_started=$SECONDS
  shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "x86 guest: $what failed after $((SECONDS - started)) s (log: $log)" >&2
    exit 1
  fi
  echo "x86 guest: $what ($((SECONDS - step_started)) s)"
}

work="$out.new"
target="$work/root"
cleanup() {
  # Never remove the root while something is mounted in it.
  if mountpoint -q "$target/proc"; then $sudo umount "$target/proc" || return; fi
  $sudo rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The root, from the Debian release of this machine (the host's mdbwrite runs
# in it, so the C library must match) and the mirrors its apt sources name.
build_root() {
  local codename source mirror="" size_mb
  local -a sources packages
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  # shellcheck disable=SC2016  # apt's own fields, not the shell's
  mapfile -t sources < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' \
    'Origin: Debian' 'Created-By: Packages' 'Component: main' | sort -u)
  for source in "${sources[@]}"; do
    [ "${source#* }" = "$codename" ] && mirror=${source% *}
  done
  if [ -z "$mirror" ]; then
    echo "x86 guest: no Debian mirror for $codename among this machine's apt sources" >&2
    exit 1
  fi
  mapfile -t packages < <(grep -vE '^\s*(#|$)' "$guest_dir/packages.txt")

  cleanup
  mkdir -p "$work"
  echo "x86 guest: building the root in $out (log: $log)"
  step "debootstrap $codename from $mirror" \
    $sudo debootstrap --arch=amd64 --variant=minbase "$codename" "$target" "$mirror"
  $sudo mount -t proc proc "$target/proc"
  # No service starts inside the chroot.
  printf '#!/bin/sh\nexit 101\n' | $sudo tee "$target/usr/sbin/policy-rc.d" >/dev/null
  $sudo chmod 755 "$target/usr/sbin/policy-rc.d"
  # A failed build starts again from nothing, so dpkg need not sync each file.
  echo force-unsafe-io | $sudo tee "$target/etc/dpkg/dpkg.cfg.d/unsafe-io" >/dev/null
  # The kernel's and the triggers' initrds each took minutes: none is made
  # while packages go in, one small one after.
  in_root dpkg-divert --quiet --local --rename --add /usr/sbin/update-initramfs
  $sudo ln -s /bin/true "$target/usr/sbin/update-initramfs"
  for source in "${sources[@]}"; do echo "deb $source main"; done |
    $sudo tee "$target/etc/apt/sources.list" >/dev/null
  step "adding i386 packages" in_root dpkg --add-architecture i386
  step "apt-get update" in_root apt-get update -q
  step "installing ${#packages[@]} packages" \
    in_root apt-get install -y -q --no-install-recommends "${packages[@]}"
  # Wine runs with LANG=zh_CN.UTF-8, which makes its ANSI code page 936.
  echo 'zh_CN.UTF-8 UTF-8' | $sudo tee "$target/etc/locale.gen" >/dev/null
  step "generating the locale zh_CN.UTF-8" in_root locale-gen
  $sudo rm "$target/usr/sbin/update-initramfs"
  in_root dpkg-divert --quiet --local --rename --remove /usr/sbin/update-initramfs
  # Only what finds and mounts the two ext4 disks; the kernel has no other
  # hardware to drive. ext4 checks its metadata with crc32c.
  printf '%s\n' virtio_pci virtio_blk ext4 crc32c_generic |
    $sudo tee -a "$target/etc/initramfs-tools/modules" >/dev/null
  echo MODULES=list | $sudo tee "$target/etc/initramfs-tools/conf.d/guest" >/dev/null
  step "making the initrd" in_root update-initramfs -c -k all
  step "cleaning up" in_root apt-get clean
  $sudo rm -rf "$target/var/lib/apt/lists" "$target/usr/sbin/policy-rc.d" \
    "$target/etc/dpkg/dpkg.cfg.d/unsafe-io"
  $sudo install -m 755 "$guest_dir/init.sh" "$target/usr/local/sbin/guest-init"
  $sudo umount "$target/proc"

  # Room for the Wine prefix and for what the tests write on the root.
  size_mb=$(($($sudo du -sm "$target" | cut -f1) + 1024))
  step "making the root image (${size_mb} MB)" \
    $sudo mkfs.ext4 -q -F -O ^has_journal -L guest-root -d "$target" "$work/root.img" "${size_mb}M"
  # The one kernel the root has, and its initrd.
  local kernels=("$target"/boot/vmlinuz-*) initrds=("$target"/boot/initrd.img-*)
  $sudo cp "${kernels[-1]}" "$work/vmlinuz"
  $sudo cp "${initrds[-1]}" "$work/initrd.img"
  $sudo chown "$(id -u):$(id -g)" "$work/root.img" "$work/vmlinuz" "$work/initrd.img"
  $sudo rm -rf --one-file-system "$target"
  echo "$root_stamp" >"$work/root.stamp"
  rm -rf "$out"
  mv "$work" "$out"
}
in_root() { $sudo chroot "$target" env DEBIAN_FRONTEND=noninteractive LC_ALL=C "$@"; }

# The prefix, made in place on the image by booting it with the tests' script.
make_prefix() {
  local payload="$out/prefix"
  rm -rf "$out/prefix.stamp" "$payload"
  mkdir -p "$payload/tests/windows"
  cp "$root"/tests/windows/{wine_prefix.sh,wine_env.sh} "$payload/tests/windows/"
  cp "$guest_dir/wine.env" "$payload/"
  cp "$guest_dir/make_prefix.sh" "$payload/run.sh"
  step "making the Wine prefix in the guest" \
    "$root/scripts/boot-x86-guest.sh" --keep "$out" "$payload" 900
  if [ "$(cat "$payload/out/prefix.status" 2>/dev/null)" != 0 ]; then
    tail -n 40 "$log" >&2
    echo "x86 guest: no Wine prefix made (log: $log)" >&2
    exit 1
  fi
  rm -rf "$payload"
  echo "$prefix_stamp" >"$out/prefix.stamp"
}

current root "$root_stamp" || build_root
make_prefix
echo "x86 guest: ready in $((SECONDS - started)) s ($(du -sh "$out" | cut -f1) on disk)"
