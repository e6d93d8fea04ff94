#!/bin/bash
# The emulated machine's first process (the kernel's init=): mounts what
# programs expect, runs the run.sh that the second disk brings, and powers the
# machine off whatever that script does, so the emulator ends.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/root
mount_once() {  # mount_once TYPE DIR: some come mounted from the initrd
  mkdir -p "$2"
  mountpoint -q "$2" || mount -t "$1" "$1" "$2"
}
mount_once proc /proc
mount_once sysfs /sys
mount_once devpts /dev/pts
mount_once tmpfs /dev/shm
mount_once tmpfs /tmp
# Init must outlive the asynchronous power-off, or the kernel panics. What it
# waits on starts now, while the root answers: started next to the power-off,
# its lookup of sleep raced the disk going away (I/O errors on the console).
sleep infinity &
waiter=$!
mkdir -p /payload
if mount -t ext4 /dev/vdb /payload; then
  bash /payload/run.sh
  umount /payload || umount -l /payload
else
  echo "guest: no second disk to run"
fi
# Whatever the root keeps (the image is written only when it is being built)
# is on it, clean, before the power goes.
sync
mount -o remount,ro /
echo o >/proc/sysrq-trigger
wait "$waiter"
