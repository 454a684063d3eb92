#!/usr/bin/env bash
# Makes the Debian package of the native Linux program and checks it:
#   scripts/package.sh [--build-dir DIR] [--out DIR]
# DIR defaults to build/linux (the tree scripts/build.sh makes), which is
# built first so that the program and its version are current; the package
# lands in --out (default dist/) as txrx-finder_VERSION_amd64.deb. The version
# is the build's (CMake's project() version, "+dirty" on a tree with
# uncommitted changes). The package is kept only when desktop-file-validate,
# appstreamcli and lintian all pass; otherwise nothing is left in --out.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"

build_dir=build/linux
out=dist
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "package: unknown argument $1" >&2; exit 2 ;;
  esac
done

bash scripts/setup.sh
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DLINUX_PROGRAM=ON -DHOST_TESTS=OFF >/dev/null
fi
cmake --build "$build_dir" -j2 --target txrx-finder
version="$(cat "$build_dir/generated/version.txt")"
dist_dir="$(sed -n 's/^DIST_DIR:PATH=//p' "$build_dir/CMakeCache.txt")"
program="$dist_dir/txrx-finder"
grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build_dir/CMakeCache.txt" || {
  echo "package: $build_dir is not a Release tree" >&2; exit 1; }
# The program must say the version the package will carry.
said="$(env -u DISPLAY "$program" --version)"
[ "$said" = "txrx-finder $version" ] || { echo "package: the program says '$said', the build '$version'" >&2; exit 1; }

stage="$build_dir/package"
tree="$stage/root"
python3 packaging/package_files.py --version "$version" --program "$program" --root "$tree"
# The compiler's notes on itself are of no use in an installed program.
strip --remove-section=.comment "$tree/usr/bin/txrx-finder"
# dpkg-shlibdeps reads the package's name from a control file beside it.
mkdir -p "$stage/debian"
printf 'Source: txrx-finder\n\nPackage: txrx-finder\nArchitecture: amd64\n' >"$stage/debian/control"
shlibs="$(cd "$stage" && dpkg-shlibdeps -O -e "root/usr/bin/txrx-finder" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')"
[ -n "$shlibs" ] || { echo "package: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
# The layout is measured with Liberation Sans: another face would not fit it.
python3 packaging/package_files.py --control --version "$version" --root "$tree" \
  --depends "$shlibs, fonts-liberation2"

(cd "$tree" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$tree/DEBIAN/md5sums"

deb_name="txrx-finder_${version}_amd64.deb"
work="$stage/$deb_name"
rm -f "$work"
dpkg-deb --root-owner-group -Zxz --build "$tree" "$work" >/dev/null

echo "package: checking $deb_name" >&2
desktop-file-validate "$tree/usr/share/applications/txrx-finder.desktop"
appstreamcli validate --no-net --pedantic "$tree"/usr/share/metainfo/*.metainfo.xml >/dev/null || {
  appstreamcli validate --no-net --pedantic "$tree"/usr/share/metainfo/*.metainfo.xml >&2; exit 1; }
# Warnings fail too; each tag the package cannot avoid is overridden with
# its reason in packaging/lintian-overrides.
lintian --fail-on error,warning "$work" >&2 || {
  echo "package: lintian found faults" >&2; exit 1; }

mkdir -p "$out"
mv "$work" "$out/$deb_name"
echo "package: $out/$deb_name"
