#!/usr/bin/env bash
# Runs the end-to-end tests under Wine on a private Xvfb display.
# Needs what scripts/setup.sh installs. Extra arguments go to pytest
# (e.g. -k centred, or a test file). Tests of the program are skipped
# until dist/txrx-finder.exe exists.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here/../.."
# Debian's interpreter: pytest and python-xlib come from Debian packages.
exec /usr/bin/python3 -m pytest -q -rs -p no:cacheprovider -o testpaths=tests/e2e "$@"
