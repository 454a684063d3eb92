#!/usr/bin/env bash
# Installs the Debian package as a user would, into a fresh minimal Debian 12
# root, and takes it out again:
#   tests/packaging/install_test.sh dist/txrx-finder_VERSION_amd64.deb
# 1. a root from the distribution's packages (mmdebstrap --variant=apt,
#    bookworm), cached as a tarball under build/install-test/ and unpacked
#    afresh for every run;
# 2. apt-get install ./txrx-finder_*.deb there: apt fetches the dependencies
#    the package names, nothing else is put in beforehand;
# 3. --version prints the package's version; the program, started in the
#    root on a private Xvfb (display from E2E_DISPLAY_BASE + 40), maps its
#    main window, whose picture is saved in build/install-test/;
# 4. dpkg -r: every file the package brought is gone. The package has no
#    maintainer scripts, so it adds no user or group and makes no other file.
# Needs root (chroot, mounts) and the network for the root's packages. Prints
# how long each step took; exits 0 only when every check passed.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
deb="$(realpath "${1:?usage: install_test.sh PACKAGE.deb}")"
work="$ROOT/build/install-test"
cache="$work/bookworm-apt.tar"
chroot_dir="$work/root"
mkdir -p "$work"

step_started=$(date +%s%N)
step() {
  local now tenths
  now=$(date +%s%N)
  tenths=$(((now - step_started) / 100000000))
  printf 'install-test: %-44s %3d.%d s\n' "$1" $((tenths / 10)) $((tenths % 10)) >&2
  step_started=$now
}
fail() { echo "install-test: FAIL: $*" >&2; exit 1; }

mounted=()
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" 2>/dev/null || true; done
  true
}
trap cleanup EXIT
in_root() { chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

if [ ! -s "$cache" ]; then
  rm -f "$cache.part"
  nice mmdebstrap --quiet --variant=apt --mode=root bookworm "$cache.part" http://deb.debian.org/debian
  mv "$cache.part" "$cache"
  step "minimal Debian 12 root made (cached)"
fi
rm -rf "$chroot_dir"
mkdir -p "$chroot_dir"
tar -xf "$cache" -C "$chroot_dir"
for m in proc sys dev; do
  mount --rbind "/$m" "$chroot_dir/$m"
  mounted+=("$chroot_dir/$m")
done
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
cp "$deb" "$chroot_dir/tmp/"
step "fresh root unpacked"

# No maintainer script, so nothing runs as root at install or removal: no
# user is added to a group, no file is made outside the package's list.
scripts="$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v -x -e '' -e control -e md5sums || true)"
[ -z "$scripts" ] || fail "the package has maintainer scripts: $scripts"
in_root apt-get update -qq
DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -qq "./tmp/$(basename "$deb")" \
  -o DPkg::Options::=--force-unsafe-io >"$work/apt.log" 2>&1 \
  || { tail -20 "$work/apt.log" >&2; fail "apt-get install ./$(basename "$deb")"; }
step "apt-get install ./$(basename "$deb")"

version="$(dpkg-deb -f "$deb" Version)"
said="$(in_root txrx-finder --version)"
[ "$said" = "txrx-finder $version" ] || fail "--version says '$said', the package is $version"
in_root txrx-finder --help | grep -q -- "--device" || fail "--help does not name --device"
in_root sh -c 'man -w txrx-finder >/dev/null 2>&1 || test -f /usr/share/man/man1/txrx-finder.1.gz' \
  || fail "no manual page"

# The program on a private X server; the root reaches it over TCP on the
# loopback, so no socket needs to be shared with it.
display=$((${E2E_DISPLAY_BASE:-60} + 40))
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -listen tcp -screen 0 1024x768x24 -nolisten unix >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do xdpyinfo -display "127.0.0.1:$display" >/dev/null 2>&1 && break; sleep 0.1; done
chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 \
  DISPLAY="127.0.0.1:$display" NO_AT_BRIDGE=1 txrx-finder >"$work/program.log" 2>&1 &
program_pid=$!
window=""
for _ in $(seq 300); do
  window="$(DISPLAY="127.0.0.1:$display" xdotool search --onlyvisible --name 'Прозвонка прошивочного кабеля' 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && break
  kill -0 "$program_pid" 2>/dev/null || { cat "$work/program.log" >&2; fail "the program ended before its window showed"; }
  sleep 0.1
done
[ -n "$window" ] || fail "no main window within 30 s"
step "the installed program shows its window"
sleep 0.5
DISPLAY="127.0.0.1:$display" import -window "$window" -depth 8 "$work/main-window.png"
# A drawn window, not an empty frame: its picture holds many colours.
colours="$(convert "$work/main-window.png" -format '%k' info:)"
[ "$colours" -gt 50 ] || fail "the window shows only $colours colours ($work/main-window.png)"
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true

files="$(in_root dpkg -L txrx-finder)"
in_root dpkg -r txrx-finder >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; fail "dpkg -r"; }
step "dpkg -r txrx-finder"
left=""
while IFS= read -r path; do
  [ -z "$path" ] || [ "$path" = "/." ] && continue
  if [ -d "$chroot_dir$path" ] && [ ! -L "$chroot_dir$path" ]; then
    # a folder stays only while another package still has it
    in_root dpkg -S "$path" >/dev/null 2>&1 || left+=" $path"
  elif [ -e "$chroot_dir$path" ] || [ -L "$chroot_dir$path" ]; then
    left+=" $path"
  fi
done <<<"$files"
[ -z "$left" ] || fail "left after removal:$left"
in_root dpkg -s txrx-finder >/dev/null 2>&1 && fail "dpkg still knows the package"
echo "install-test: passed ($(basename "$deb"))" >&2
