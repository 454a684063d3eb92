#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program: the native Linux
# program (dist/txrx-finder), or with --wine first the Windows one under Wine.
#   scripts/run.sh [--wine] [ARGS...]             the program on $DISPLAY, ARGS passed to it
#                                                 (natively e.g. --device /dev/ttyXRUSB0);
#                                                 without a display, the demonstration below
#   scripts/run.sh [--wine] --demo                the demonstration on $DISPLAY, to watch it: a
#                                                 simulated cable, about 3 s of each search,
#                                                 what the cable received, pictures in
#                                                 build/demo/; ends by itself, exit 0 or 1
#   scripts/run.sh [--wine] --loopback [ARGS...]  the program, plus one simulated cable whose
#                                                 RX is looped to its TX
# Under Wine, the COM name of each serial device of the machine is printed
# before the program starts. Exits with the program's (or the demonstration's)
# exit code.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"

mode=program
runner=native
if [ "${1:-}" = --wine ]; then runner=wine; shift; fi
case "${1:-}" in
  --demo) mode=demo; shift ;;
  --loopback) mode=loopback; shift ;;
esac
if [ "$mode" = program ] && [ -z "${DISPLAY:-}" ]; then
  echo "run: no display: a demonstration on a private virtual one instead (scripts/run.sh --demo on a display shows it)" >&2
  mode=demo
fi

# The native program on a display needs its own build only, and only the
# compiler, CMake and the GTK, ALSA and udev development packages; Wine,
# MinGW-w64 and the test tools come with --wine, the demo and the loopback.
if [ "$runner" = native ] && [ "$mode" = program ]; then
  bash scripts/build.sh --native
  echo "run: DISPLAY=$DISPLAY" >&2
  set +e
  dist/txrx-finder "$@"
  code=$?
  echo "run: exit code $code" >&2
  exit "$code"
fi

# Only the program it runs: the Windows one under Wine, else the native one
# (after installing everything, since the demonstration and the simulated
# cable need the test tools).
if [ "$runner" = wine ]; then bash scripts/build.sh win; else bash scripts/build.sh linux; fi
# shellcheck source=scripts/wine-env.sh
. scripts/wine-env.sh
# Whatever this started ends with it: Wine's server, a private Xvfb.
cleanup() {
  if [ "$runner" = wine ]; then wine_cleanup; return; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
}
trap cleanup EXIT
# What runs the program, and how serial ports reach it: the native build,
# which lists the machine's devices itself, or the Windows build under Wine,
# in the prefix that wine-env.sh sets up, where each device is a COM port.
if [ "$runner" = wine ]; then
  PROGRAM=dist/txrx-finder.exe
  PROGRAM_MODE=wine
  wine_prefix_ready
  wine_ports_report
else
  PROGRAM=dist/txrx-finder
  PROGRAM_MODE=native
fi

case "$mode" in
  demo)
    set +e
    /usr/bin/python3 scripts/demo.py --mode "$PROGRAM_MODE" --program "$PROGRAM" demo ${DISPLAY:+--on-display}
    code=$?
    ;;
  loopback)
    display_ready
    set +e
    /usr/bin/python3 scripts/demo.py --mode "$PROGRAM_MODE" --program "$PROGRAM" loopback "$@"
    code=$?
    ;;
  program)  # under Wine: the native program started above
    set +e
    echo "run: DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX" >&2
    wine "$PROGRAM" "$@"
    code=$?
    ;;
esac
set -e
echo "run: exit code $code" >&2
exit "$code"
