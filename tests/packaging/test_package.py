"""The Debian package as scripts/package.sh leaves it: what it installs, what
it depends on, and what its menu entry, metadata, manual page, copyright and
changelog say. Skipped until the package of the current build exists
(scripts/package.sh), or TXRX_DEB names one."""
import glob
import gzip
import os
import re
import subprocess

import pytest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
VERSION_FILE = os.path.join(ROOT, "build", "linux", "generated", "version.txt")


def find_deb():
    if os.environ.get("TXRX_DEB"):
        return os.environ["TXRX_DEB"]
    if not os.path.exists(VERSION_FILE):
        return None
    with open(VERSION_FILE) as f:
        path = os.path.join(ROOT, "dist", "txrx-finder_%s_amd64.deb" % f.read().strip())
    return path if os.path.exists(path) else None


DEB = find_deb()
pytestmark = pytest.mark.skipif(DEB is None, reason="no package of the current build: run scripts/package.sh")
HICOLOR = (16, 24, 32, 48, 64, 128, 256)


@pytest.fixture(scope="module")
def tree(tmp_path_factory):
    root = tmp_path_factory.mktemp("deb")
    subprocess.run(["dpkg-deb", "-x", DEB, str(root)], check=True)
    return root


def field(name):
    return subprocess.run(["dpkg-deb", "-f", DEB, name], check=True, capture_output=True, text=True).stdout.strip()


def changelog_release(version):
    with open(os.path.join(ROOT, "CHANGELOG.md"), encoding="utf-8") as f:
        m = re.search(r"^## %s - (\d{4}-\d{2}-\d{2})$" % re.escape(version.split("+")[0]), f.read(), re.M)
    assert m, "CHANGELOG.md has no entry for " + version
    return m.group(1)


def test_it_installs_the_program_its_menu_entry_icons_metadata_manual_and_licence():
    listed = subprocess.run(["dpkg-deb", "-c", DEB], check=True, capture_output=True, text=True).stdout
    files = sorted(line.split()[-1].lstrip(".") for line in listed.splitlines() if not line.startswith("d"))
    expected = sorted(
        ["/usr/bin/txrx-finder", "/usr/share/applications/txrx-finder.desktop",
         "/usr/share/icons/hicolor/scalable/apps/txrx-finder.svg",
         "/usr/share/metainfo/io.github.txrx_finder.metainfo.xml", "/usr/share/man/man1/txrx-finder.1.gz",
         "/usr/share/doc/txrx-finder/copyright", "/usr/share/doc/txrx-finder/changelog.gz"]
        + ["/usr/share/icons/hicolor/%dx%d/apps/txrx-finder.png" % (s, s) for s in HICOLOR])
    assert files == expected
    assert "-rwxr-xr-x root/root" in [l for l in listed.splitlines() if l.endswith("/usr/bin/txrx-finder")][0]


def test_it_depends_on_what_the_program_links_and_its_font_and_suggests_nothing():
    depends = [d.split()[0] for d in field("Depends").split(", ")]
    for need in ("libgtk-3-0", "libasound2", "libudev1", "libc6", "libstdc++6", "fonts-liberation2"):
        assert need in depends
    for other in ("Recommends", "Suggests", "Pre-Depends", "Enhances"):
        assert field(other) == "", other
    with open(VERSION_FILE) as f:
        assert field("Version") == f.read().strip()
    assert field("Architecture") == "amd64"


def test_the_menu_entry(tree):
    with open(tree / "usr/share/applications/txrx-finder.desktop", encoding="utf-8") as f:
        entry = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    assert re.search("[А-Яа-я]", entry["Name"]) and re.search("[А-Яа-я]", entry["Comment"])
    assert entry["GenericName"].isascii() and "TX/RX" in entry["GenericName"]
    assert entry["Categories"] == "Utility;Electronics;"
    keywords = entry["Keywords"].split(";")
    for k in ("serial", "UART", "TX", "RX", "cable"):
        assert k in keywords
    assert entry["Exec"] == "txrx-finder" and entry["Icon"] == "txrx-finder"
    assert entry["Terminal"] == "false"
    subprocess.run(["desktop-file-validate", str(tree / "usr/share/applications/txrx-finder.desktop")], check=True)


def test_the_metainfo_has_the_release_and_a_screenshot(tree):
    path = tree / "usr/share/metainfo/io.github.txrx_finder.metainfo.xml"
    xml = path.read_text(encoding="utf-8")
    version = field("Version").split("+")[0]
    assert '<release version="%s" date="%s">' % (version, changelog_release(version)) in xml
    assert re.search(r"<screenshot type=\"default\">\s*<caption>[^<]+</caption>\s*<image>https://[^<]+\.png</image>", xml)
    assert "<launchable type=\"desktop-id\">txrx-finder.desktop</launchable>" in xml
    subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", str(path)], check=True, capture_output=True)


def test_the_manual_page(tree):
    page = tree / "usr/share/man/man1/txrx-finder.1.gz"
    r = subprocess.run(["man", "--warnings", "-l", str(page)], capture_output=True, text=True,
                       env=dict(os.environ, MANWIDTH="80", LANG="C.UTF-8"))
    assert r.returncode == 0 and r.stderr == "", r.stderr
    text = re.sub(r".\x08", "", r.stdout)
    assert "txrx-finder %s" % field("Version") in text
    for needed in ("--device", "--version", "--help", "/ih", "dialout", "usermod -aG dialout"):
        assert needed in text, needed
    files = text[text.index("FILES"):]
    assert files.split("\n")[1].split()[0] == "None."


def test_the_copyright_is_the_licence(tree):
    copyright_text = (tree / "usr/share/doc/txrx-finder/copyright").read_text(encoding="utf-8")
    with open(os.path.join(ROOT, "LICENSE"), encoding="utf-8") as f:
        licence = f.read()
    holder = re.search(r"^Copyright \(c\) (.+)$", licence, re.M).group(1)
    assert "\nCopyright: %s\n" % holder in copyright_text
    assert "License: Expat" in copyright_text
    flat = " ".join(copyright_text.split())
    assert " ".join(licence.split("\n\n", 2)[2].split()) in flat.replace(" . ", " ")


def test_the_changelog_names_this_version_first(tree):
    with gzip.open(tree / "usr/share/doc/txrx-finder/changelog.gz", "rt", encoding="utf-8") as f:
        first = f.readline()
    assert first.startswith("txrx-finder (%s) unstable; urgency=medium" % field("Version"))
