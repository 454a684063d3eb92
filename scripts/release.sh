#!/usr/bin/env bash
# A release in one command:
#   scripts/release.sh [--dirty]
# Builds both programs in release mode in fresh trees (build/release/), makes
# and checks the Debian package (scripts/package.sh), reads the Windows
# executable's version resource and icons back (tests/packaging/
# test_windows_exe.py), installs the package into a fresh Debian 12 root and
# takes it out again (tests/packaging/install_test.sh), and leaves in
# dist/release/:
#   txrx-finder_VERSION_amd64.deb
#   txrx-finder.exe
#   txrx-finder-VERSION-windows-x64.zip   the .exe, README.txt (Russian and English), LICENSE.txt
#   SHA256SUMS
# The version is CMake's project() version; CHANGELOG.md must have an entry
# for it. A tree with uncommitted changes is refused unless --dirty is given,
# and then every artefact says "+dirty" in its version. Everything is made
# in build/release/ and moves to dist/release/ only when every check passed:
# a failed release leaves dist/release/ as it was.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"

allow_dirty=0
case "${1:-}" in
  --dirty) allow_dirty=1 ;;
  "") ;;
  *) echo "release: unknown argument $1 (only --dirty)" >&2; exit 2 ;;
esac
if [ $allow_dirty = 0 ] && [ -n "$(git status --porcelain --untracked-files=normal)" ]; then
  echo "release: the tree has uncommitted changes (commit them, or scripts/release.sh --dirty for a +dirty build)" >&2
  exit 1
fi

started=$(date +%s)
bash scripts/setup.sh
work=build/release
rm -rf "$work"
mkdir -p "$work/artifacts"
cmake -S . -B "$work/linux" -DCMAKE_BUILD_TYPE=Release -DLINUX_PROGRAM=ON -DHOST_TESTS=OFF \
  -DDIST_DIR="$ROOT/$work/linux-dist" >/dev/null
cmake -S . -B "$work/win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DDIST_DIR="$ROOT/$work/win-dist" >/dev/null
cmake --build "$work/linux" -j2 --target txrx-finder
cmake --build "$work/win" -j2 --target txrx-finder

version="$(cat "$work/linux/generated/version.txt")"
[ "$version" = "$(cat "$work/win/generated/version.txt")" ] || {
  echo "release: the two builds disagree on the version" >&2; exit 1; }
python3 packaging/package_files.py --check-version "$version" || {
  echo "release: CHANGELOG.md has no entry for ${version%%+*}" >&2; exit 1; }
echo "release: version $version" >&2

exe="$work/win-dist/txrx-finder.exe"
TXRX_EXE="$exe" TXRX_VERSION_FILE="$work/win/generated/version.txt" \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider tests/packaging/test_windows_exe.py
bash scripts/package.sh --build-dir "$work/linux" --out "$work/artifacts"
deb="$work/artifacts/txrx-finder_${version}_amd64.deb"
# The install test works in a chroot: the one step that needs root.
if [ "$(id -u)" -eq 0 ]; then
  bash tests/packaging/install_test.sh "$deb"
else
  sudo env E2E_DISPLAY_BASE="${E2E_DISPLAY_BASE:-60}" bash tests/packaging/install_test.sh "$deb"
fi

cp "$exe" "$work/artifacts/txrx-finder.exe"
zip_name="txrx-finder-$version-windows-x64.zip"
python3 packaging/package_files.py --windows-zip "$work/artifacts/$zip_name" --program "$exe" --version "$version"
(cd "$work/artifacts" && sha256sum "$(basename "$deb")" txrx-finder.exe "$zip_name" >SHA256SUMS \
  && sha256sum --quiet -c SHA256SUMS)

# Only a whole, checked release replaces the last one.
mkdir -p dist
rm -rf dist/release.old
[ -d dist/release ] && mv dist/release dist/release.old
mv "$work/artifacts" dist/release
rm -rf dist/release.old
echo "release: $(($(date +%s) - started)) s" >&2
ls -l dist/release >&2
