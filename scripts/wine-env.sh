# The one place where the Wine prefix and environment of the program are set
# up; scripts/run.sh, the demo and the end-to-end harness all use it.
#
# Sourced (`. scripts/wine-env.sh`): exports the environment and defines
# wine_prefix_ready, display_ready and wine_cleanup. ROOT may name the project
# folder; it defaults to this script's parent.
# Run as a command:
#   bash scripts/wine-env.sh env     prints the environment, NAME=VALUE a line
#   bash scripts/wine-env.sh ready   readies $WINEPREFIX, then prints the same
#
# The prefix: Wine draws the window frames itself (no window manager is
# needed, and windows close at once), quiet and without sound drivers.

ROOT="${ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export WINEPREFIX="${WINEPREFIX:-$ROOT/build/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winealsa.drv,winepulse.drv=d;winemenubuilder.exe=d"
export WINEARCH=win64
# The program is Russian, in "MS Sans Serif" 8 pt. Wine takes its ANSI code
# page from the locale: with a Russian one it is 1251, as on a Russian
# Windows, and "MS Sans Serif" is the Cyrillic bitmap face (sserifer.fon) with
# Windows' metrics. Under any other locale Wine falls back to a wider face in
# which the program's texts do not fit. scripts/setup.sh generates the locale.
export LC_ALL=ru_RU.UTF-8

# Raise when the settings below change: prefixes made before are brought up
# to date by the next wine_prefix_ready.
TXRX_PREFIX_SETTINGS=2
# Debian's Wine does not load the fonts that come with it (fonts-wine, in this
# folder): without links to them in the prefix's Fonts folder neither
# "MS Sans Serif" nor the caption buttons' Marlett symbols are found.
WINE_FONT_DIR="${WINE_FONT_DIR:-/usr/share/wine/fonts}"

wine_prefix_ready() {
  local marker="$WINEPREFIX/.txrx-ready" font fonts
  if [ "$(cat "$marker" 2>/dev/null)" = "$TXRX_PREFIX_SETTINGS" ]; then return 0; fi
  mkdir -p "$WINEPREFIX"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wineserver -w
  fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  if [ ! -d "$WINE_FONT_DIR" ]; then
    echo "wine-env: no Wine fonts in $WINE_FONT_DIR (package fonts-wine)" >&2
    return 1
  fi
  for font in "$WINE_FONT_DIR"/*; do
    [ -e "$fonts/${font##*/}" ] || ln -s "$font" "$fonts/"
  done
  echo "$TXRX_PREFIX_SETTINGS" >"$marker"
}

# Prints the COM name Wine gave each serial device of the machine, and says so
# plainly when the user may not read and write one: opening it would fail.
wine_ports_report() {
  # Wine's services, which start with its first program, link each device as
  # dosdevices/comN.
  wine reg query 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' >/dev/null 2>&1 || true
  serial_devices_report "$WINEPREFIX/dosdevices"
}

serial_devices_report() {
  local link device name group found=0
  for link in "$1"/com*; do
    [ -L "$link" ] || continue
    device=$(readlink "$link")
    case "$device" in /dev/ttyUSB* | /dev/ttyACM* | /dev/ttyS*) ;; *) continue ;; esac
    [ -e "$device" ] || continue
    name=$(basename "$link" | tr '[:lower:]' '[:upper:]')
    found=1
    if [ -r "$device" ] && [ -w "$device" ]; then
      echo "run: $name is $device"
    else
      group=$(stat -c %G "$device")
      echo "run: $name is $device, which you may not read and write, so the program cannot open it"
      if [ "$group" = root ]; then
        echo "run:   it belongs to root alone; serial devices are normally in the group dialout"
      else
        echo "run:   add yourself to its group: sudo usermod -aG $group \"\$USER\", then log in again"
      fi
    fi
  done
  [ "$found" = 1 ] || echo "run: no serial device (/dev/ttyUSB*, /dev/ttyACM*, /dev/ttyS*) on this machine"
}

# Starts a private Xvfb when there is no display; sets XVFB_PID (empty when
# the caller's display is used).
XVFB_PID=""
display_ready() {
  if [ -n "${DISPLAY:-}" ]; then return; fi
  local n
  for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":$n"
      for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$n" ] && return
        sleep 0.1
      done
      echo "wine-env: Xvfb on :$n did not start" >&2
      return 1
    fi
  done
  echo "wine-env: no free display number" >&2
  return 1
}

wine_cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  case "${1:-}" in
    ready) wine_prefix_ready >&2 ;;
    env) ;;
    *) echo "usage: bash scripts/wine-env.sh env|ready" >&2; exit 2 ;;
  esac
  for name in WINEPREFIX WINEDEBUG WINEDLLOVERRIDES WINEARCH LC_ALL; do
    echo "$name=${!name}"
  done
fi
