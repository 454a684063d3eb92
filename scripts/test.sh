#!/usr/bin/env bash
# Everything CI checks: setup, the three builds, the host unit tests, the
# Debian package and the executable's resources, the fuzz
# targets' short run, the Win32 serial port under Wine, the end-to-end checks
# under Wine and of the native Linux program, the native program on the
# kernel's FTDI driver in a QEMU guest, and a one-minute soak run (handles,
# GDI and USER objects and memory must stay flat).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
(cd build/host && ctest --output-on-failure -j2)
# The Debian package, checked by lintian, desktop-file-validate and
# appstreamcli as it is made, then what it and the Windows executable hold.
# Its install into a fresh Debian root downloads for minutes: the release
# runs that (scripts/release.sh).
bash scripts/package.sh
/usr/bin/python3 -m pytest -q -p no:cacheprovider tests/packaging/test_package.py tests/packaging/test_windows_exe.py
bash tests/fuzz/run.sh --ci
# The Win32 serial port against pseudo-terminals, in its own Wine prefix and
# before the end-to-end run, so the two Wine servers never meet.
/usr/bin/python3 tests/wine/run_serial_tests.py
bash tests/e2e/run.sh

# The real USB-serial driver (tests/usbvm): the runner's own faults, then the
# guest's tests. Where QEMU cannot run at all the runner says why and exits
# with 77: a skip, reported at the end, never a pass.
skipped=()
/usr/bin/python3 -m pytest -q -rs -p no:cacheprovider tests/usbvm/test_runner.py
mkdir -p build/usbvm
status=0
bash tests/usbvm/run.sh 2>&1 | tee build/usbvm/stage.log || status=${PIPESTATUS[0]}
if [ "$status" -eq 77 ]; then
  skipped+=("the real USB-serial driver: $(sed -n 's/^usbvm: SKIP: //p' build/usbvm/stage.log)")
elif [ "$status" -ne 0 ]; then
  exit "$status"
fi

bash bench/soak.sh 60
for s in "${skipped[@]}"; do echo "test: SKIPPED $s" >&2; done
echo "test: all passed${skipped[*]:+, ${#skipped[@]} stage(s) skipped}"
