#!/usr/bin/env bash
# Builds what the benchmarks need and prints one table of figures, targets
# and verdicts (markdown, on stdout; progress on stderr). Never part of the
# tests. Takes a few minutes; extra arguments go to bench/bench.py
# (e.g. --runs 5, --only startup,size, --only cpu,wait --cpu-rounds 2).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh win linux >/dev/null
# The yardsticks, the sampler and the wait's timer come from the program's own Windows tree.
cmake --build build/win -j2 --target bare_window bare_window_v6 bare_window_buttons bare_window_controls procstat wait_bench >/dev/null
# The busy-wait build, a yardstick for the CPU rows: a tree of its own, so
# that the shipped tree never has it.
cmake -S . -B build/bench-busywait -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUSY_WAIT_BENCH=ON >/dev/null
cmake --build build/bench-busywait -j2 --target txrx-finder-busywait >/dev/null
# The native program's yardstick, from the program's own Linux tree.
cmake --build build/linux -j2 --target bare_window_gtk controls_window_gtk >/dev/null
# The host gauge benchmark in a release tree of its own (build/host is Debug).
cmake -S . -B build/bench-host -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench-host -j2 --target gauge_bench >/dev/null
# The gauge's GDI benchmark, built as tools/gauge/render.sh builds it.
cmake -S tools/gauge -B build/bench-gauge-tools -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" >/dev/null
cmake --build build/bench-gauge-tools -j2 --target gauge_bench_win >/dev/null

echo "bench: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(wine --version 2>/dev/null)" >&2
exec /usr/bin/python3 bench/bench.py "$@"
