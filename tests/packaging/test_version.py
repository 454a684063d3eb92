"""The version every build takes: project()'s, with "+dirty" exactly when the
source tree holds changes no commit has (cmake/version.cmake), in a
throw-away git repository."""
import os
import subprocess

import pytest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCRIPT = os.path.join(ROOT, "cmake", "version.cmake")


def version_of(source, out, version="1.2.3"):
    subprocess.run(["cmake", "-DSOURCE_DIR=%s" % source, "-DVERSION=%s" % version,
                    "-DOUTPUT=%s" % (out / "app" / "version.h"), "-P", SCRIPT], check=True, capture_output=True)
    header = (out / "app" / "version.h").read_text()
    text = (out / "version.txt").read_text()
    return header, text


def git(repo, *args):
    subprocess.run(["git", "-C", str(repo), "-c", "user.name=t", "-c", "user.email=t@t", *args],
                   check=True, capture_output=True)


@pytest.fixture
def repo(tmp_path):
    src = tmp_path / "src"
    src.mkdir()
    (src / "main.cpp").write_text("int main() {}\n")
    (src / ".gitignore").write_text("/build/\n")
    git(src, "init", "-q")
    git(src, "add", ".")
    git(src, "commit", "-q", "-m", "first")
    return src


def test_dirty_exactly_when_the_tree_holds_uncommitted_changes(repo, tmp_path):
    out = tmp_path / "out"
    cases = [
        ("committed", lambda: None, "1.2.3"),
        ("an edited file", lambda: (repo / "main.cpp").write_text("int main() { return 1; }\n"), "1.2.3+dirty"),
        ("the edit committed", lambda: git(repo, "commit", "-q", "-am", "edit"), "1.2.3"),
        ("an untracked file", lambda: (repo / "extra.cpp").write_text("\n"), "1.2.3+dirty"),
        ("it removed", lambda: (repo / "extra.cpp").unlink(), "1.2.3"),
        ("an ignored build tree", lambda: (repo / "build").mkdir() or (repo / "build" / "x.o").write_text(""),
         "1.2.3"),
        ("a staged change", lambda: (repo / "main.cpp").write_text("//\n") or git(repo, "add", "main.cpp"),
         "1.2.3+dirty"),
    ]
    for what, change, expected in cases:
        change()
        header, text = version_of(repo, out)
        assert '#define TXRX_VERSION "%s"\n' % expected in header, what
        assert text == expected + "\n", what
    assert "#define TXRX_VERSION_MAJOR 1\n" in header
    assert "#define TXRX_VERSION_MINOR 2\n" in header
    assert "#define TXRX_VERSION_PATCH 3\n" in header


def test_outside_git_the_version_is_the_projects(tmp_path):
    src = tmp_path / "tarball"
    src.mkdir()
    header, text = version_of(src, tmp_path / "out", "4.5.6")
    assert text == "4.5.6\n"


def test_an_unchanged_version_leaves_the_header_untouched(repo, tmp_path):
    # so an unchanged tree rebuilds nothing
    out = tmp_path / "out"
    version_of(repo, out)
    header = out / "app" / "version.h"
    os.utime(header, (1, 1))
    version_of(repo, out)
    assert header.stat().st_mtime == 1


@pytest.mark.parametrize("bad", ["1.2", "1.2.3.4", "v1.2.3", "1.2.x"])
def test_a_version_not_major_minor_patch_stops_the_build(tmp_path, bad):
    r = subprocess.run(["cmake", "-DSOURCE_DIR=%s" % tmp_path, "-DVERSION=%s" % bad,
                        "-DOUTPUT=%s" % (tmp_path / "app" / "version.h"), "-P", SCRIPT], capture_output=True)
    assert r.returncode != 0
