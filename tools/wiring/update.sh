#!/usr/bin/env bash
# Redraws docs/wiring/: each data path's Graphviz text from the links the
# schemas make (build/host's wiring_diagrams, after scripts/build.sh), and
# its SVG rendering. Commit both; the host tests check the text.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --build build/host -j2 --target wiring_diagrams >/dev/null
rm -f docs/wiring/*.dot docs/wiring/*.svg
build/host/wiring_diagrams docs/wiring
for f in docs/wiring/*.dot; do
  dot -Tsvg "$f" -o "${f%.dot}.svg"
done
ls docs/wiring
