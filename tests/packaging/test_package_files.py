"""packaging/package_files.py's rules apart from a package: CHANGELOG.md read
into releases, the Debian changelog of a +dirty build, and the Windows zip."""
import os
import sys
import zipfile

import pytest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "packaging"))
import package_files as pf  # noqa: E402

CHANGELOG = """# Changelog

Some words, and a list that is not a release:

- not an item of any version

## 1.1.0 - 2027-02-03

- First item, wrapped
  onto a second line.
- Second `item`.

## 1.0.0 - 2026-12-17

- The first release.
"""


def test_the_changelog_gives_each_version_its_date_and_items(tmp_path):
    path = tmp_path / "CHANGELOG.md"
    path.write_text(CHANGELOG)
    assert pf.changelog_entries(str(path)) == [
        ("1.1.0", "2027-02-03", ["First item, wrapped onto a second line.", "Second `item`."]),
        ("1.0.0", "2026-12-17", ["The first release."]),
    ]


@pytest.mark.parametrize("heading", ["## 1.1 - 2027-02-03", "## v1.1.0 - 2027-02-03", "## 1.1.0 2027-02-03",
                                     "## 1.1.0 - 2027-02-30", "## Unreleased"])
def test_a_heading_that_is_not_a_release_stops_it(tmp_path, heading):
    path = tmp_path / "CHANGELOG.md"
    path.write_text(CHANGELOG.replace("## 1.1.0 - 2027-02-03", heading))
    with pytest.raises((SystemExit, ValueError)):
        pf.changelog_entries(str(path))


def test_a_dirty_build_has_a_changelog_entry_of_its_own_on_top():
    entries = [("1.0.0", "2026-12-17", ["The first release."])]
    clean = pf.debian_changelog("1.0.0", entries)
    assert clean.startswith("txrx-finder (1.0.0) unstable; urgency=medium\n\n  * The first release.\n")
    assert "Thu, 17 Dec 2026 00:00:00 +0000" in clean
    dirty = pf.debian_changelog("1.0.0+dirty", entries)
    first, rest = dirty.split("\n\n -- ", 1)
    assert first.startswith("txrx-finder (1.0.0+dirty) unstable")
    assert "uncommitted changes" in first
    assert "txrx-finder (1.0.0) unstable" in rest


def test_long_items_wrap_within_the_changelogs_width():
    item = " ".join(["word"] * 60)
    text = pf.debian_changelog("1.0.0", [("1.0.0", "2026-12-17", [item])])
    lines = [l for l in text.splitlines() if l.startswith("  ")]
    assert all(len(l) <= 79 for l in lines)
    assert " ".join(" ".join(lines).replace("*", "").split()) == item


def test_the_windows_zip_holds_the_program_and_notepad_readable_texts(tmp_path):
    program = tmp_path / "txrx-finder.exe"
    program.write_bytes(b"MZ" + bytes(100))
    zips = []
    for name in ("a.zip", "b.zip"):
        pf.windows_zip(str(tmp_path / name), str(program), "1.0.0")
        zips.append((tmp_path / name).read_bytes())
    assert zips[0] == zips[1], "the same release must give the same zip"
    with zipfile.ZipFile(tmp_path / "a.zip") as z:
        assert z.namelist() == ["txrx-finder.exe", "README.txt", "LICENSE.txt"]
        assert z.read("txrx-finder.exe") == program.read_bytes()
        for text in ("README.txt", "LICENSE.txt"):
            data = z.read(text)
            assert data.startswith(b"\xef\xbb\xbf")
            assert b"\n" not in data.replace(b"\r\n", b"")
        readme = z.read("README.txt").decode("utf-8-sig")
        assert "TX/RX Finder 1.0.0" in readme and "@VERSION@" not in readme
        assert "прозвонка" in readme and "continuity tester" in readme


def test_no_zip_for_a_version_without_a_changelog_entry(tmp_path):
    program = tmp_path / "txrx-finder.exe"
    program.write_bytes(b"MZ")
    with pytest.raises(SystemExit):
        pf.windows_zip(str(tmp_path / "x.zip"), str(program), "9.9.9")
    assert not (tmp_path / "x.zip").exists()
