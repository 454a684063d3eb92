"""The built Windows executable read back with icoutils (wrestool, icotool):
its version resource carries the build's version and the licence's
copyright holder, its icon group every size of the art with the classic
24-pixel image unchanged, its manifest the supported Windows versions.
Skipped until scripts/build.sh has made dist/txrx-finder.exe (or
TXRX_EXE names another one, with TXRX_VERSION_FILE its build's version.txt)."""
import os
import re
import struct
import subprocess

import pytest

from images import ico_entries

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
EXE = os.environ.get("TXRX_EXE", os.path.join(ROOT, "dist", "txrx-finder.exe"))
VERSION_FILE = os.environ.get("TXRX_VERSION_FILE", os.path.join(ROOT, "build", "win", "generated", "version.txt"))

pytestmark = pytest.mark.skipif(not os.path.exists(EXE), reason="no %s: run scripts/build.sh" % EXE)


def resource(kind, name=None, raw=True):
    args = ["wrestool", "-x", "-t", str(kind)] + (["-n", name] if name else []) + (["--raw"] if raw else [])
    out = subprocess.run(args + [EXE], check=True, capture_output=True).stdout
    assert out, "no resource of type %s in %s" % (kind, EXE)
    return out


def version_info(data):
    """(fixed file info numbers, {string name: value}) of a VS_VERSIONINFO block."""
    def node(at):
        length, value_length, kind = struct.unpack("<HHH", data[at:at + 6])
        end = data.index(b"\0\0", at + 6)
        while (end - (at + 6)) % 2:
            end = data.index(b"\0\0", end + 1)
        key = data[at + 6:end].decode("utf-16-le")
        value_at = (end + 2 + 3) & ~3
        value_bytes = value_length * (2 if kind == 1 else 1)
        children_at = (value_at + value_bytes + 3) & ~3
        return key, data[value_at:value_at + value_bytes], kind, children_at, at + length

    def walk(at, stop, strings):
        while at < stop:
            key, value, kind, children, end = node(at)
            if kind == 1 and value:
                strings[key] = value.decode("utf-16-le").rstrip("\0")
            walk(children, end, strings)
            at = (end + 3) & ~3

    key, fixed, _, children, end = node(0)
    assert key == "VS_VERSION_INFO"
    numbers = struct.unpack("<13I", fixed)
    assert numbers[0] == 0xFEEF04BD
    strings = {}
    walk(children, end, strings)
    return numbers, strings


@pytest.fixture(scope="module")
def build_version():
    with open(VERSION_FILE, encoding="ascii") as f:
        return f.read().strip()


def test_the_version_resource_names_the_build_the_product_and_the_authors(build_version):
    numbers, strings = version_info(resource(16))
    base = re.match(r"^(\d+)\.(\d+)\.(\d+)", build_version)
    major, minor, patch = (int(g) for g in base.groups())
    # FILEVERSION and PRODUCTVERSION, as the Details tab's numbers
    assert numbers[2:6] == (major << 16 | minor, patch << 16, major << 16 | minor, patch << 16)
    assert strings["FileVersion"] == build_version
    assert strings["ProductVersion"] == build_version
    assert strings["ProductName"] == "TX/RX Finder"
    assert strings["OriginalFilename"] == "txrx-finder.exe"
    assert strings["FileDescription"].startswith("TX/RX Finder")
    with open(os.path.join(ROOT, "LICENSE"), encoding="utf-8") as f:
        holder = re.search(r"^Copyright \(c\) (\d{4}) (.+)$", f.read(), re.M)
    assert holder.group(2) == strings["CompanyName"]
    assert "%s %s" % holder.groups() in strings["LegalCopyright"]
    assert "MIT" in strings["LegalCopyright"]


def test_the_icon_holds_every_size_with_the_classic_image_unchanged(tmp_path):
    ico = resource(14, "ICON0", raw=False)  # wrestool rebuilds the .ico from the group
    path = tmp_path / "icon0.ico"
    path.write_bytes(ico)
    listed = subprocess.run(["icotool", "-l", str(path)], check=True, capture_output=True, text=True).stdout
    sizes = [int(w) for w in re.findall(r"--width=(\d+)", listed)]
    assert sorted(sizes) == [16, 20, 24, 32, 40, 48, 64, 256]
    with open(os.path.join(ROOT, "resources", "icon0.ico"), "rb") as f:
        committed = {size: image for size, _, image in ico_entries(f.read())}
    built = {size: (bits, image) for size, bits, image in ico_entries(ico)}
    assert built[24] == (24, committed[24]), "the classic 24-pixel image changed on its way into the program"
    assert built[256][1][:4] == b"\x89PNG"
    for size, (_, image) in built.items():
        assert image == committed[size], size


def test_the_manifest_declares_windows_7_to_11():
    manifest = resource(24).decode("utf-8")
    for os_id in ("35138b9a-5d96-4fbd-8e2d-a2440225f93a", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",
                  "1f676c76-80e1-4239-95bb-83d0f6d0da78", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"):
        assert '<supportedOS Id="{%s}"/>' % os_id in manifest
