#!/usr/bin/env bash
# Builds the host tree (unit tests) into build/host, the Windows tree into
# build/win and the native Linux tree into build/linux; the programs land in
# dist/txrx-finder.exe and dist/txrx-finder.
#   scripts/build.sh [TREE...]  only the trees named (host, win, linux), after
#                               installing everything; none named: all three
#   scripts/build.sh --native   only the native program, after installing only
#                               what it needs (scripts/setup.sh --native)
set -euo pipefail
cd "$(dirname "$0")/.."

# The native Linux program (GTK 3): the program alone, size-optimised.
build_linux() {
  cmake -S . -B build/linux -DCMAKE_BUILD_TYPE=Release -DLINUX_PROGRAM=ON -DHOST_TESTS=OFF >/dev/null
  cmake --build build/linux -j2
  test -x dist/txrx-finder
}
build_host() {
  cmake -S . -B build/host -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build build/host -j2
}
build_win() {
  cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/win -j2
  # dist/ holds the one program and nothing else that could be mistaken for it.
  find dist -maxdepth 1 -name '*.exe' ! -name 'txrx-finder.exe' -delete
  test -f dist/txrx-finder.exe
}

if [ "${1:-}" = --native ]; then
  bash scripts/setup.sh --native
  build_linux
  echo "build: dist/txrx-finder"
  exit 0
fi

trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(host win linux)
for t in "${trees[@]}"; do
  case "$t" in
    host|win|linux) ;;
    *) echo "build: no tree '$t' (host, win, linux)" >&2; exit 2 ;;
  esac
done

bash scripts/setup.sh
built=()
for t in "${trees[@]}"; do
  "build_$t"
  case "$t" in
    host) built+=(build/host) ;;
    win) built+=(dist/txrx-finder.exe) ;;
    linux) built+=(dist/txrx-finder) ;;
  esac
done
echo "build: ${built[*]}"
