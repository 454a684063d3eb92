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
  qemu-system-x86 busybox-static udev kmod  # the real USB-serial driver's guest (tests/usbvm)
)
# The program runs under Wine in this locale (see scripts/wine-env.sh).
LOCALE=ru_RU.UTF-8

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# /usr/local/bin/convert may be a stand-in: the imagemagick package makes sure the real one is there.
have_locale() { locale -a 2>/dev/null | grep -qix "${LOCALE/UTF-8/utf8}"; }
if [ ${#missing[@]} -eq 0 ] && have_locale; then
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if ! have_locale; then
  echo "setup: generating the locale $LOCALE" >&2
  # Kept in /etc/locale.gen, so that a later locale-gen keeps it too.
  grep -qx "$LOCALE UTF-8" /etc/locale.gen 2>/dev/null || echo "$LOCALE UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
