#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program under Wine.
#   scripts/run.sh [ARGS...]             the program on $DISPLAY, ARGS passed to it;
#                                        without a display, the demonstration below
#   scripts/run.sh --demo                the demonstration on $DISPLAY, to watch it: a
#                                        simulated cable, about 3 s of each search, what
#                                        the cable received, pictures in build/demo/;
#                                        ends by itself, exit 0 or 1 with the reason
#   scripts/run.sh --loopback [ARGS...]  the program, plus one simulated cable whose RX
#                                        is looped to its TX
# Before the program starts, the COM name of each serial device of the machine
# is printed. Exits with the program's (or the demonstration's) exit code.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"

mode=program
case "${1:-}" in
  --demo) mode=demo; shift ;;
  --loopback) mode=loopback; shift ;;
esac
if [ "$mode" = program ] && [ -z "${DISPLAY:-}" ]; then
  echo "run: no display: a demonstration on a private virtual one instead (scripts/run.sh --demo on a display shows it)" >&2
  mode=demo
fi

bash scripts/build.sh
# What runs the program, and how COM ports reach it: the Windows build under
# Wine, in the prefix that wine-env.sh sets up.
PROGRAM=dist/txrx-finder.exe
PROGRAM_MODE=wine
# shellcheck source=scripts/wine-env.sh
. scripts/wine-env.sh
trap wine_cleanup EXIT
wine_prefix_ready
wine_ports_report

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
  program)
    echo "run: DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX" >&2
    set +e
    wine "$PROGRAM" "$@"
    code=$?
    ;;
esac
set -e
echo "run: exit code $code" >&2
exit "$code"
