#!/usr/bin/env bash
# Installs everything the build and the tests need, with apt-get. Idempotent:
# when every package is present it returns without touching apt.
set -euo pipefail

PACKAGES=(
  cmake make g++ googletest libgtest-dev libgmock-dev libbenchmark-dev
  mingw-w64 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  gcc-mingw-w64-x86-64-win32 g++-mingw-w64-x86-64-win32
  wine64 xvfb xdotool socat imagemagick x11-utils python3
  clang libclang-rt-14-dev
  fonts-wine locales
  wine python3-pytest python3-xlib
  libgtk-3-dev libasound2-dev libudev-dev pkg-config fonts-liberation2 adwaita-icon-theme
  graphviz  # the wiring diagrams (tools/wiring)
  dpkg-dev lintian desktop-file-utils appstream  # the Debian package (scripts/package.sh)
  icoutils librsvg2-bin mmdebstrap  # the icon and package checks (tests/packaging)
  dbus at-spi2-core gir1.2-atspi-2.0 python3-gi  # the native keyboard test reads the accessibility tree
  qemu-system-x86 busybox-static udev kmod  # the real USB-serial driver's guest (tests/usbvm)
)
# --native: only what the native program needs to be built and run (scripts/
# run.sh on a display): on a minimal Debian 12, 208 MB of downloads and 833 MB
# installed, against 639 MB and 3.2 GB for the whole list above (before the
# packaging tools were added to it). Wine, MinGW-w64 and the test tools come
# with the whole list: scripts/run.sh --wine, the demo, scripts/test.sh and
# scripts/release.sh.
NATIVE_PACKAGES=(cmake make g++ pkg-config python3 libgtk-3-dev libasound2-dev libudev-dev fonts-liberation2)
native=0
if [ "${1:-}" = --native ]; then
  native=1
  PACKAGES=("${NATIVE_PACKAGES[@]}")
fi
# The program runs under Wine in this locale (see scripts/wine-env.sh).
LOCALE=ru_RU.UTF-8

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# /usr/local/bin/convert may be a stand-in: the imagemagick package makes sure the real one is there.
have_locale() { locale -a 2>/dev/null | grep -qix "${LOCALE/UTF-8/utf8}"; }
if [ ${#missing[@]} -eq 0 ] && { [ $native = 1 ] || have_locale; }; then
  exit 0
fi
# Run as yourself: what needs root goes through sudo.
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: missing: ${missing[*]:-the locale $LOCALE}; installing needs root, and there is no sudo:" >&2
    echo "setup: run scripts/setup.sh once as root, then the scripts as yourself" >&2
    exit 1
  fi
  SUDO="sudo"
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if [ $native = 0 ] && ! have_locale; then
  echo "setup: generating the locale $LOCALE" >&2
  # Kept in /etc/locale.gen, so that a later locale-gen keeps it too.
  grep -qx "$LOCALE UTF-8" /etc/locale.gen 2>/dev/null || echo "$LOCALE UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
