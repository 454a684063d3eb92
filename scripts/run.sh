#!/usr/bin/env bash
# Builds the program and starts it under Wine: on $DISPLAY when it is set,
# else on a private Xvfb. Arguments are passed to the program; the script
# exits with the program's exit code.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"

bash scripts/build.sh
# shellcheck source=scripts/wine-env.sh
. scripts/wine-env.sh
trap wine_cleanup EXIT
display_ready
wine_prefix_ready
echo "run: DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX" >&2
set +e
wine dist/txrx-finder.exe "$@"
code=$?
set -e
echo "run: exit code $code" >&2
exit "$code"
