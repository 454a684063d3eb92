#!/usr/bin/env bash
# Prints how the executable's bytes divide: the whole file, the code and data
# the compiler and libraries made (every section but the resources), and the
# resources (.rsrc); the same for a bare Win32 window program built the same
# way (bench/bare_window.cpp). Figures only, no goal: see docs/size.md.
#   bench/size.sh            uses build/win (scripts/build.sh makes it)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/win"
cmake --build "$build" -j2 --target txrx-finder bare_window >/dev/null

report() {  # name file
  local code=0 rsrc=0 parts=() idx name size rest
  while read -r idx name size rest; do
    [[ $idx =~ ^[0-9]+$ ]] || continue
    size=$((16#$size))
    case $name in
      .rsrc) rsrc=$size ;;
      .bss) ;;  # takes no room in the file
      *) code=$((code + size)); parts+=("$name $size") ;;
    esac
  done < <(x86_64-w64-mingw32-objdump -h "$2")
  local joined
  joined=$(IFS=,; echo "${parts[*]}")
  printf '%-12s file %7d   code %7d   resources %7d   (%s)\n' "$1" "$(stat -c %s "$2")" \
    "$code" "$rsrc" "${joined//,/, }"
}
report program "$root/dist/txrx-finder.exe"
report bare-window "$build/bare_window.exe"
