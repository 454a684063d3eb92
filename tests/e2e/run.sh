#!/usr/bin/env bash
# Runs the end-to-end tests on private Xvfb displays, each scenario against
# both builds: the Windows program under Wine and the native Linux program.
# Needs what scripts/setup.sh installs. Extra arguments go to pytest (e.g.
# -k centred, a test file, or -k native for one build's cases alone). A
# build's cases are skipped until it is built (dist/txrx-finder.exe,
# dist/txrx-finder).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here/../.."
# Debian's interpreter: pytest and python-xlib come from Debian packages.
exec /usr/bin/python3 -m pytest -q -rs -p no:cacheprovider -o testpaths=tests/e2e "$@"
