#!/usr/bin/env bash
# Everything CI checks: setup, both builds, the host unit tests, then the
# end-to-end checks under Wine when they exist, and a one-minute soak run
# (handles, GDI and USER objects and memory must stay flat).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
(cd build/host && ctest --output-on-failure -j2)
bash tests/fuzz/run.sh --ci
if [ -f tests/e2e/run.sh ]; then
  bash tests/e2e/run.sh
fi
bash bench/soak.sh 60
