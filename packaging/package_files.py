#!/usr/bin/env python3
"""Lays out the Debian package's tree of the native program, less DEBIAN/control's
dependencies, from the files of this folder and the project's CHANGELOG.md and
LICENSE. Standard library only; deterministic for a given version and date.

    package_files.py --version 1.0.0 --date 2026-12-17 --program dist/txrx-finder --root ROOT
    package_files.py --control --depends "libc6 (>= 2.35), ..." --root ROOT --version 1.0.0
    package_files.py --check-version 1.0.0     exits 1 unless CHANGELOG.md has an entry for it
    package_files.py --windows-zip OUT.zip --program txrx-finder.exe --version 1.0.0

The metainfo's release entries and the Debian changelog are made from
CHANGELOG.md, so what each version brought is written once.
"""

import argparse
import datetime
import gzip
import io
import os
import re
import shutil
import sys
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)

PACKAGE = "txrx-finder"
APP_ID = "io.github.txrx_finder"  # AppStream's id: reverse-DNS, never changed once published
# The project's public address is not settled yet: the metainfo's links and
# its screenshot take it from here.
HOMEPAGE = "https://txrx-finder.example.org"
SCREENSHOT = HOMEPAGE + "/screenshots/native-tx-search.png"
MAINTAINER = "TX/RX Finder authors <txrx-finder@example.org>"
COPYRIGHT = "2026 The TX/RX Finder authors"
HICOLOR_SIZES = (16, 24, 32, 48, 64, 128, 256)
SUMMARY = "find the TX and RX wires of a USB-to-serial cable"
DESCRIPTION = """\
TX/RX Finder helps a technician who holds a USB-to-serial flashing cable with
unmarked wires to tell which one is TX and which is RX, with a probe made of
an LED and a 100-ohm resistor. The TX search sends a block of zero bytes every
800 ms, so the probe's LED flashes on the TX wire; the RX search sends a probe
text and moves a needle gauge when its echo comes back through the RX wire.
The port list follows the cable as it is plugged in and pulled.

The interface is in Russian."""

HEADING = re.compile(r"^## (\d+\.\d+\.\d+) - (\d{4}-\d{2}-\d{2})\s*$")


def changelog_entries(path=os.path.join(SOURCE, "CHANGELOG.md")):
    """[(version, date, [item, ...])], newest first, from CHANGELOG.md."""
    entries = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            m = HEADING.match(line)
            if m:
                datetime.date.fromisoformat(m.group(2))  # a date that does not exist fails here
                entries.append((m.group(1), m.group(2), []))
            elif line.startswith("## "):
                raise SystemExit("CHANGELOG.md: a heading not of the form '## 1.2.3 - YYYY-MM-DD': " + line)
            elif entries and line.startswith("- "):
                entries[-1][2].append(line[2:].strip())
            elif entries and line.startswith("  ") and entries[-1][2]:
                entries[-1][2][-1] += " " + line.strip()
    return entries


def release_of(version):
    """The CHANGELOG.md entry of a version ("1.0.0+dirty" is 1.0.0's), or None."""
    base = version.split("+")[0]
    for entry in changelog_entries():
        if entry[0] == base:
            return entry
    return None


def plain(text):
    """An item's Markdown as plain text: `code` marks dropped."""
    return text.replace("`", "")


def debian_changelog(version, entries):
    """The Debian changelog; a +dirty build gets an entry of its own on top,
    so the package never claims to be the release it was not built from."""
    out = []
    stamps = [(v, datetime.datetime.strptime(d, "%Y-%m-%d").replace(tzinfo=datetime.timezone.utc), items)
              for v, d, items in entries]
    if "+" in version:
        now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
        stamps.insert(0, (version, now, ["Built from a tree with uncommitted changes."]))
    for v, day, items in stamps:
        out.append("%s (%s) unstable; urgency=medium\n\n" % (PACKAGE, v))
        for item in items:
            words, line = plain(item).split(), "  *"
            for w in words:
                if len(line) + 1 + len(w) > 78:
                    out.append(line + "\n")
                    line = "   "
                line += " " + w
            out.append(line + "\n")
        out.append("\n -- %s  %s\n\n" % (MAINTAINER, day.strftime("%a, %d %b %Y %H:%M:%S +0000")))
    return "".join(out).rstrip("\n") + "\n"


def metainfo(entries):
    releases = []
    for v, date, items in entries:
        lis = "".join("\n          <li>%s</li>" % escape(plain(i)) for i in items)
        releases.append('    <release version="%s" date="%s">\n      <description>\n        <ul>%s\n'
                        "        </ul>\n      </description>\n    </release>" % (v, date, lis))
    paragraphs = "".join("\n    <p>%s</p>" % escape(" ".join(p.split()))
                         for p in DESCRIPTION.split("\n\n"))
    return """<?xml version="1.0" encoding="UTF-8"?>
<!-- Made by packaging/package_files.py from CHANGELOG.md. -->
<component type="desktop-application">
  <id>%(id)s</id>
  <metadata_license>MIT</metadata_license>
  <project_license>MIT</project_license>
  <name>TX/RX Finder</name>
  <name xml:lang="ru">Прозвонка прошивочного кабеля</name>
  <summary>Find the TX and RX wires of a USB-to-serial flashing cable</summary>
  <summary xml:lang="ru">Поиск проводов TX и RX кабеля USB-UART для прошивки</summary>
  <developer_name>The TX/RX Finder authors</developer_name>
  <description>%(description)s
  </description>
  <launchable type="desktop-id">%(package)s.desktop</launchable>
  <url type="homepage">%(homepage)s</url>
  <categories>
    <category>Utility</category>
    <category>Electronics</category>
  </categories>
  <keywords>
    <keyword>serial</keyword>
    <keyword>UART</keyword>
    <keyword>TX</keyword>
    <keyword>RX</keyword>
    <keyword>cable</keyword>
  </keywords>
  <screenshots>
    <screenshot type="default">
      <caption>The TX search: the lamp blinks while the probe's LED flashes on the TX wire</caption>
      <image>%(screenshot)s</image>
    </screenshot>
  </screenshots>
  <provides>
    <binary>%(package)s</binary>
  </provides>
  <content_rating type="oars-1.1"/>
  <releases>
%(releases)s
  </releases>
</component>
""" % {"id": APP_ID, "description": paragraphs, "package": PACKAGE, "homepage": HOMEPAGE,
       "screenshot": SCREENSHOT, "releases": "\n".join(releases)}


def copyright_file():
    with open(os.path.join(SOURCE, "LICENSE"), encoding="utf-8") as f:
        licence = f.read()
    # DEP-5 wants the licence's text without its title and copyright line
    body = licence.split("\n\n", 2)[2].strip("\n")
    text = "\n".join(" " + line if line else " ." for line in body.split("\n"))
    return ("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
            "Upstream-Name: %s\nSource: %s\n\nFiles: *\nCopyright: %s\nLicense: Expat\n%s\n"
            % (PACKAGE, HOMEPAGE, COPYRIGHT, text))


def gz(data):
    """gzip -9n: no name, no time stamp, so the same input gives the same bytes."""
    buf = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", fileobj=buf, compresslevel=9, mtime=0) as f:
        f.write(data)
    return buf.getvalue()


def put(root, path, data, mode=0o644):
    full = os.path.join(root, path.lstrip("/"))
    os.makedirs(os.path.dirname(full), mode=0o755, exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)
    os.chmod(full, mode)


def lay_out(root, version, program):
    entry = release_of(version)
    if entry is None:
        raise SystemExit("CHANGELOG.md has no entry for %s" % version.split("+")[0])
    date = entry[1]
    with open(program, "rb") as f:
        put(root, "/usr/bin/" + PACKAGE, f.read(), 0o755)
    with open(os.path.join(HERE, PACKAGE + ".desktop"), "rb") as f:
        put(root, "/usr/share/applications/%s.desktop" % PACKAGE, f.read())
    for size in HICOLOR_SIZES:
        with open(os.path.join(HERE, "icons", "%s-%d.png" % (PACKAGE, size)), "rb") as f:
            put(root, "/usr/share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, PACKAGE), f.read())
    with open(os.path.join(HERE, "icons", PACKAGE + ".svg"), "rb") as f:
        put(root, "/usr/share/icons/hicolor/scalable/apps/%s.svg" % PACKAGE, f.read())
    put(root, "/usr/share/metainfo/%s.metainfo.xml" % APP_ID, metainfo(changelog_entries()).encode("utf-8"))
    with open(os.path.join(HERE, PACKAGE + ".1"), encoding="utf-8") as f:
        page = f.read().replace("@VERSION@", version).replace("@DATE@", date)
    put(root, "/usr/share/man/man1/%s.1.gz" % PACKAGE, gz(page.encode("utf-8")))
    doc = "/usr/share/doc/%s/" % PACKAGE
    put(root, doc + "copyright", copyright_file().encode("utf-8"))
    put(root, doc + "changelog.gz", gz(debian_changelog(version, changelog_entries()).encode("utf-8")))
    overrides = os.path.join(HERE, "lintian-overrides")
    if os.path.exists(overrides):
        with open(overrides, "rb") as f:
            put(root, "/usr/share/lintian/overrides/" + PACKAGE, f.read())


def installed_size_kib(root):
    total = 0
    for dirpath, _, files in os.walk(root):
        if os.path.relpath(dirpath, root).split(os.sep)[0] == "DEBIAN":
            continue
        for name in files:
            total += (os.lstat(os.path.join(dirpath, name)).st_size + 1023) // 1024
    return total


def control(root, version, depends):
    lines = [
        "Package: " + PACKAGE,
        "Version: " + version,
        "Architecture: amd64",
        "Maintainer: " + MAINTAINER,
        "Installed-Size: %d" % installed_size_kib(root),
        "Depends: " + depends,
        "Section: electronics",
        "Priority: optional",
        "Homepage: " + HOMEPAGE,
        "Description: " + SUMMARY,
    ]
    for para in DESCRIPTION.split("\n\n"):
        lines += [" " + line for line in para.split("\n")]
        lines.append(" .")
    lines.pop()
    put(root, "/DEBIAN/control", ("\n".join(lines) + "\n").encode("utf-8"))


def windows_zip(path, exe, version):
    """The .exe with the short Russian and English readme and the licence, as
    Windows' Notepad shows them (UTF-8 with a byte-order mark, CR LF). Every
    entry carries the release's date, so the same release gives the same zip."""
    entry = release_of(version)
    if entry is None:
        raise SystemExit("CHANGELOG.md has no entry for %s" % version.split("+")[0])
    stamp = tuple(int(v) for v in entry[1].split("-")) + (0, 0, 0)

    def text(name):
        with open(name, encoding="utf-8") as f:
            body = f.read().replace("@VERSION@", version)
        return ("\ufeff" + body.replace("\n", "\r\n")).encode("utf-8")

    with open(exe, "rb") as f:
        program = f.read()
    files = [("txrx-finder.exe", program, 0o755),
             ("README.txt", text(os.path.join(HERE, "readme-windows.txt")), 0o644),
             ("LICENSE.txt", text(os.path.join(SOURCE, "LICENSE")), 0o644)]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name, data, mode in files:
            info = zipfile.ZipInfo(name, stamp)
            info.external_attr = (0o100000 | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--version")
    ap.add_argument("--root")
    ap.add_argument("--program")
    ap.add_argument("--control", action="store_true")
    ap.add_argument("--depends")
    ap.add_argument("--check-version")
    ap.add_argument("--windows-zip")
    a = ap.parse_args(argv)
    if a.check_version:
        return 0 if release_of(a.check_version) else 1
    if a.windows_zip:
        windows_zip(a.windows_zip, a.program, a.version)
        return 0
    if a.control:
        control(a.root, a.version, a.depends)
    else:
        if os.path.exists(a.root):
            shutil.rmtree(a.root)
        lay_out(a.root, a.version, a.program)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
