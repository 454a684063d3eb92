#!/usr/bin/env bash
# Soak run: an RX search with an echoing peer for SECONDS (default 3600; CI
# uses 60) while the program's handles, GDI and USER objects and memory are
# sampled; fails when any of them grows. Usage: bench/soak.sh [SECONDS]
# (extra arguments go to bench/soak.py, e.g. --every 10).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh win >/dev/null
cmake --build build/win -j2 --target procstat >/dev/null
exec /usr/bin/python3 bench/soak.py "${1:-3600}" "${@:2}"
