#!/usr/bin/env bash
# Boots the usbvm guest and runs this folder's tests in it against the
# kernel's FTDI driver (see README.md). Extra arguments go to usbvm.py
# (--limit SECONDS, --command, see --help) and any other to pytest in the guest
# (e.g. -k replug). Exit status 77: QEMU cannot run here, with the reason.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here/../.."
# Debian's interpreter: pytest and python-xlib come from Debian packages.
exec /usr/bin/python3 tests/usbvm/usbvm.py "$@"
