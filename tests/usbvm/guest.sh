#!/bin/bash
# The guest's first process after the initramfs, on this machine's own root
# (read-only, with a tmpfs on top): starts udev as a desktop system has it,
# waits for the emulated adapter's /dev/ttyUSB0 and its by-id link, runs the
# tests inside the guest, leaves their outcome in the results share and
# powers off. What to run is the runner's script $out/run. Anything that goes wrong ends the guest: the runner on the host
# reads the reason from the console.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/root LANG=C.UTF-8
# The console is a terminal: no pager may wait on it for a key.
export SYSTEMD_PAGER=cat PAGER=cat SYSTEMD_COLORS=0
here=$(dirname "$(readlink -f "$0")")
root=$(cd "$here/../.." && pwd)
out=/usbvm-out

mark() { echo "usbvm-mark $1 $(cut -d' ' -f1 /proc/uptime)"; }
finish() {
  sync
  busybox poweroff -f
}
fail() {
  echo "usbvm-fail guest: $*"
  finish
}

# The host's /tmp and /run come with the root share: other programs' X
# sockets and lock files must not be mistaken for the guest's. A project
# that lives under either (a clone made for CI) is carried across them.
carry=""
case "$root" in
  /tmp/*|/run/*)
    carry=/usbvm-project
    mkdir -p "$carry" && mount --bind "$root" "$carry" || fail "cannot hold the project at $root"
    ;;
esac
mount -t tmpfs -o mode=1777 tmpfs /tmp
mount -t tmpfs -o mode=0755 tmpfs /run
if [ -n "$carry" ]; then
  mkdir -p "$root" && mount --move "$carry" "$root" || fail "cannot bring the project back to $root"
fi
mount -t devpts -o gid=5,mode=620,ptmxmode=666 devpts /dev/pts 2>/dev/null || { mkdir -p /dev/pts && mount -t devpts devpts /dev/pts; }
mkdir -p /dev/shm && mount -t tmpfs tmpfs /dev/shm
hostname usbvm
mark stage2

/lib/systemd/systemd-udevd --daemon || fail "systemd-udevd did not start"
udevadm trigger --action=add --type=subsystems
udevadm trigger --action=add --type=devices
mark udev
# The by-id link is udev's last step for the device: with it, all is there.
adapter_ready() { [ -c /dev/ttyUSB0 ] && compgen -G "/dev/serial/by-id/*" >/dev/null; }
wait=$(tr ' ' '\n' </proc/cmdline | sed -n 's/^usbvm.adapter_wait=//p')
SECONDS=0
until adapter_ready || [ $SECONDS -ge "${wait:-60}" ]; do sleep 0.05; done
if ! adapter_ready; then
  dmesg | tail -n 25
  fail "no /dev/ttyUSB0 with a by-id link within ${wait:-60} s of udev's start; USB modules loaded: $(lsmod | awk 'NR > 1 {print $1}' | grep -E 'usb|ftdi|xhci' | tr '\n' ' ')"
fi
udevadm settle --timeout=30
mark adapter
# The driver's messages stay in the kernel's log (the tests show it when
# they fail) instead of running through the tests' output.
dmesg -n 1

cd "$root" || fail "no project at $root"
bash "$out/run"
echo $? >"$out/status"
mark done
finish
