#!/usr/bin/env bash
# Cross-builds the gauge tools, renders the gauge panel with the real GDI
# drawing under Wine for values 0 to 5, and turns the pictures into PNGs:
#   gauge-V.png      the gauge as on screen (138 x 99)
#   panel-V.png      the whole green panel with the gauge in it (154 x 115)
#   gauge-big-V.png  the 4x drawing before the reduction
#   *-zoom.png       gauge and panel blown up 4 times, pixels kept square
# Usage: tools/gauge/render.sh [--docs] [--bench] [OUTDIR]
#   --docs   also copy gauge-0.png, gauge-5.png and panel-0.png (as
#            gauge-panel-0.png) into docs/
#   --bench  also run the GDI benchmark (gauge_bench_win.exe) and print it
# WINEPREFIX defaults to a prefix of this script's own under /tmp.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
docs=0 bench=0 out=""
for a in "$@"; do
  case "$a" in
    --docs) docs=1 ;;
    --bench) bench=1 ;;
    *) out=$a ;;
  esac
done
build="$root/build-gauge-tools"
out=${out:-$build/renders}
mkdir -p "$out"

cmake -S "$root/tools/gauge" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$build" -j2 >/dev/null

export WINEPREFIX=${WINEPREFIX:-/tmp/txrx-gauge-wine}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winealsa.drv,winepulse.drv=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi

wine "$build/render_gauge.exe" "$(winepath -w "$out")" | tr -d '\r'
if [ $bench -eq 1 ]; then
  wine "$build/gauge_bench_win.exe" | tr -d '\r'
fi
wineserver -k || true

for v in 0 1 2 3 4 5; do
  for name in gauge panel gauge-big; do
    convert "$out/$name-$v.bmp" "$out/$name-$v.png"
    rm "$out/$name-$v.bmp"
  done
  for name in gauge panel; do
    convert "$out/$name-$v.png" -filter point -resize 400% "$out/$name-$v-zoom.png"
  done
done
echo "PNGs in $out"
if [ $docs -eq 1 ]; then
  cp "$out/gauge-0.png" "$out/gauge-5.png" "$root/docs/"
  cp "$out/panel-0.png" "$root/docs/gauge-panel-0.png"
  echo "copied gauge-0.png, gauge-5.png and gauge-panel-0.png into docs/"
fi
