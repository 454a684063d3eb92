#!/bin/busybox sh
# The initramfs's /init (busybox): loads the few modules the root share
# needs, mounts this machine's own root read-only over 9p with a tmpfs on
# top, and hands over to the guest script named on the kernel's command line.
# Every step says on the console how far it got, so a guest that stops
# booting tells the runner where.
export PATH=/bin
/bin/busybox --install -s /bin

mark() { echo "usbvm-mark $1 $(cut -d' ' -f1 /proc/uptime)"; }
fail() { echo "usbvm-fail init: $*"; poweroff -f; }

mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
for m in $(cat /modules.order); do
  insmod "/modules/$m" || fail "insmod $m"
done
# The kernel found no console to give this script: hvc0 is there only now.
exec </dev/console >/dev/console 2>&1
mark initramfs

arg() { tr ' ' '\n' </proc/cmdline | sed -n "s/^$1=//p"; }
stage2=$(arg usbvm.stage2)
modules=$(arg usbvm.modules)

mkdir -p /lower /rw /newroot
# cache=loose: the share is a still snapshot for the guest's lifetime, so
# the guest's page cache may keep what it read instead of asking the host
# again for every file the host's Python and GTK open.
mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=512000,cache=loose hostroot /lower || fail "mount the root share"
mount -t tmpfs -o mode=0755 tmpfs /rw
mkdir -p /rw/upper /rw/work
mount -t overlay -o lowerdir=/lower,upperdir=/rw/upper,workdir=/rw/work overlay /newroot || fail "mount the overlay"
mkdir -p /newroot/lib/modules /newroot/usbvm-out
mount --bind "/newroot$modules" /newroot/lib/modules || fail "bind the kernel's modules"
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 out /newroot/usbvm-out || fail "mount the results share"
mark root
mount --move /proc /newroot/proc
mount --move /sys /newroot/sys
mount --move /dev /newroot/dev
exec switch_root /newroot "$stage2"
