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
  fonts-wine
  wine python3-pytest python3-xlib
  libgtk-3-dev libasound2-dev libudev-dev pkg-config fonts-liberation2 adwaita-icon-theme
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# /usr/local/bin/convert may be a stand-in: make sure the real ImageMagick is there.
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}" >&2
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
