#!/usr/bin/env bash
# Boots the emulated x86-64 machine that scripts/build-x86-guest.sh makes, with
# a second disk made from the folder DIR: the machine's init runs DIR/run.sh
# and powers off. Then what run.sh left in the disk's out/ is copied to
# DIR/out. The machine's serial console goes to stdout.
#
# The root image is left as it was (the machine's writes go to a scratch file
# the emulator deletes) unless --keep is given. Fails when the machine does not
# power off within SECONDS. The emulator is ended by its process id then, and
# whenever this script ends before it.
#
# usage: scripts/boot-x86-guest.sh [--keep] IMAGE_DIR DIR SECONDS
set -euo pipefail
snapshot=on
if [ "${1:-}" = --keep ]; then
  snapshot=off
  shift
fi
image_dir=$1
dir=$(cd "$2" && pwd)
seconds=$3
disk="$dir.img"

# Sparse; room for the large code tables the tests write.
mkfs.ext4 -q -F -O ^has_journal -L payload -d "$dir" "$disk" 4G >/dev/null

qemu=""
stop_qemu() {
  [ -n "$qemu" ] || return 0
  kill "$qemu" 2>/dev/null || true
  wait "$qemu" 2>/dev/null || true
  qemu=""
}
trap 'stop_qemu; rm -f "$disk"' EXIT
trap 'exit 130' INT TERM

started=$SECONDS
# No KVM is assumed, so TCG. Its emulated SMAP makes the kernel kill every
# 32-bit process on return from an interrupt: the CPU goes without it.
qemu-system-x86_64 -nodefaults -no-user-config -display none -no-reboot \
  -accel tcg,thread=multi -cpu max,-smap -m 4096 -smp 2 -serial stdio \
  -kernel "$image_dir/vmlinuz" -initrd "$image_dir/initrd.img" \
  -append "console=ttyS0 root=/dev/vda rw init=/usr/local/sbin/guest-init quiet panic=1" \
  -drive "file=$image_dir/root.img,format=raw,if=virtio,snapshot=$snapshot" \
  -drive "file=$disk,format=raw,if=virtio" </dev/null &
qemu=$!
powered_off=true
while kill -0 "$qemu" 2>/dev/null; do
  if ((SECONDS - started >= seconds)); then
    powered_off=false
    break
  fi
  sleep 1
done
stop_qemu
echo "guest: ran for $((SECONDS - started)) s"

# Read from the disk image without mounting it.
rm -rf "$dir/out"
debugfs -R "rdump /out $dir" "$disk" >/dev/null 2>&1 || true
if ! "$powered_off"; then
  echo "guest: did not power off within $seconds s"
  exit 1
fi
