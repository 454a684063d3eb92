#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UBSan) and runs
# each in turn, never in parallel, from its seed corpus.
#
#   tests/fuzz/run.sh                 each target 60 s
#   tests/fuzz/run.sh 600             each target 600 s
#   tests/fuzz/run.sh runs=10000000   each target ten million inputs
#   tests/fuzz/run.sh --ci            each target 200k inputs, 20 s at most
#   tests/fuzz/run.sh 30 fuzz_hex     only the targets named
#
# A file tests/fuzz/<target>.options may hold extra libFuzzer flags.
# Seeds stay untouched in tests/fuzz/corpus/<target>/; what a run finds goes
# to build-fuzz/corpus/<target>/, crashing inputs to build-fuzz/artifacts/.
# Prints per target the inputs run and "ok"; exits non-zero on a finding.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build-fuzz"

limit=(-max_total_time=60)
case "${1:-}" in
  --ci) limit=(-runs=200000 -max_total_time=20); shift ;;
  runs=*|-runs=*) limit=(-runs="${1#*runs=}"); shift ;;
  ''|*[!0-9]*) ;;
  *) limit=(-max_total_time="$1"); shift ;;
esac

cmake -S "$root" -B "$build" -DFUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$build" -j2 >/dev/null

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for src in "$root"/tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  mkdir -p "$work" "$build/artifacts"
  log="$build/$t.log"
  extra=()
  [ -f "$root/tests/fuzz/$t.options" ] && read -ra extra <"$root/tests/fuzz/$t.options"
  start=$SECONDS
  if ! "$build/$t" "${limit[@]}" "${extra[@]}" -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$t-" "$work" "$root/tests/fuzz/corpus/$t" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "$t: FAILED (log $log, input in $build/artifacts/)"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "$t: $runs runs in $((SECONDS - start)) s ok"
done
