"""The Wine runner counts skipped tests and fails on a skip it was not told to expect."""
import importlib.util
import os

SPEC = importlib.util.spec_from_file_location(
    "run_serial_tests", os.path.join(os.path.dirname(__file__), "..", "wine", "run_serial_tests.py"))
runner = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(runner)

# What a GoogleTest program prints (CR LF already made LF) with one skip.
OUTPUT = """[==========] Running 3 tests from 2 test suites.
[ RUN      ] Port.Opens
[       OK ] Port.Opens (12 ms)
[ RUN      ] Port.Echoes
path/serial_wine_test.cpp:208: Skipped
no echoing port mapped
[  SKIPPED ] Port.Echoes (0 ms)
[ RUN      ] Registry.Reads
[       OK ] Registry.Reads (3 ms)
[==========] 3 tests from 2 test suites ran. (15 ms total)
[  PASSED  ] 2 tests.
[  SKIPPED ] 1 test, listed below:
[  SKIPPED ] Port.Echoes
"""


def test_a_skip_is_counted_by_name_and_not_as_passed():
    assert runner.outcome(OUTPUT) == (2, 0, ["Port.Echoes"])


def test_an_unexpected_skip_fails_the_run_and_an_expected_one_does_not():
    ok, summary = runner.verdict(2, 0, ["Port.Echoes"], expected={})
    assert not ok
    assert "1 skipped (1 not expected)" in summary
    ok, summary = runner.verdict(2, 0, ["Port.Echoes"], expected={"Port.Echoes": "no echo here"})
    assert ok
    assert runner.verdict(2, 0, [], expected={})[0]
