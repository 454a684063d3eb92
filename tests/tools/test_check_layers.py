"""The layer check catches what it exists for: an upward include and a cycle."""
import os
import subprocess
import sys

import pytest

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "check_layers.py")


def tree(tmp_path, files):
    for path, text in files.items():
        p = tmp_path / path
        p.parent.mkdir(parents=True, exist_ok=True)
        p.write_text(text)
    return subprocess.run([sys.executable, CHECK, str(tmp_path)], capture_output=True, text=True)


BASE = {
    "platform/clock.h": "#pragma once\n",
    "elements/Timer.h": '#include "platform/clock.h"\n',
    "app/schema.cpp": '#include "elements/Timer.h"\n',
}


@pytest.mark.parametrize("extra, offence", [
    ({"elements/Up.h": '#include "app/schema.cpp"\n'}, "elements/Up.h: includes app/schema.cpp"),
    ({"serial/a.h": '#include "gauge/b.h"\n', "gauge/b.h": ""}, "serial/a.h: includes gauge/b.h"),
    ({"elements/W.cpp": '#include "platform/win32/w.h"\n', "platform/win32/w.h": ""},
     "elements/W.cpp: includes platform/win32/w.h"),
    ({"app/other.cpp": '#include "platform/win32/w.h"\n', "platform/win32/w.h": ""},
     "app/other.cpp: includes platform/win32/w.h"),
    ({"elements/A.h": '#include "elements/B.h"\n', "elements/B.h": '#include "elements/A.h"\n'},
     "include cycle"),
])
def test_an_offence_fails_the_check(tmp_path, extra, offence):
    r = tree(tmp_path, {**BASE, **extra})
    assert r.returncode == 1
    assert offence in r.stdout


def test_downward_includes_and_the_entry_pass(tmp_path):
    r = tree(tmp_path, {**BASE, "platform/win32/w.h": '#include "platform/clock.h"\n',
                        "app/main.cpp": '#include "platform/win32/w.h"\n#include "app/schema.cpp"\n'})
    assert r.returncode == 0, r.stdout
