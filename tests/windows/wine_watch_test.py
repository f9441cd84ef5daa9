#!/usr/bin/env python3
"""What scripts/wine-watch passes on and what it reports, with shell commands
in place of Wine programs.

Usage: wine_watch_test.py WINE_WATCH
"""

import os
import subprocess
import sys
import tempfile
import unittest

WATCH = None
WINE_ERR = "0024:err:module:import_dll Library Qt6Core.dll not found"
WINE_ERR_BEFORE_THREAD = "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018"


def run(script, env=None):
    """The watcher over `sh -c script`, as wine-run starts it over the loader."""
    return subprocess.run([sys.executable, WATCH, "env", "--", "sh", "-c", script], capture_output=True,
                          text=True, env=env, timeout=60)


class Passing(unittest.TestCase):
    """What the program prints passes on as it is; Wine's lines do not."""

    ROWS = [
        # name, script, status, standard output, error output
        ("output_of_both_streams", "echo out; echo err >&2", 0, "out\n", "err\n"),
        ("wine_lines_dropped_on_success", f"echo '{WINE_ERR}' >&2; echo err >&2; echo '{WINE_ERR}' >&2",
         0, "", "err\n"),
        ("failure_with_output_has_no_report", f"echo '{WINE_ERR}' >&2; echo out; exit 2", 2, "out\n", ""),
        ("failure_with_error_output_has_no_report", "echo 'Qt failed' >&2; exit 4", 4, "", "Qt failed\n"),
        ("line_without_end_passes_on", "printf abc >&2", 0, "", "abc"),
        ("wine_text_within_a_line_is_the_programs", f"printf 'x ' >&2; echo '{WINE_ERR}' >&2", 0, "",
         f"x {WINE_ERR}\n"),
    ]

    def test_rows(self):
        for name, script, status, out, err in self.ROWS:
            with self.subTest(name):
                result = run(script)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (status, out, err))


class GoneReader(unittest.TestCase):
    def test_program_runs_to_its_end_when_the_reader_has_gone(self):
        # Far more than a pipe holds: a watcher that stopped reading would
        # leave the program waiting to write for ever.
        watcher = subprocess.Popen([sys.executable, WATCH, "env", "--", "sh", "-c",
                                    "head -c 4000000 /dev/zero; exit 5"], stdout=subprocess.PIPE)
        watcher.stdout.read(1)
        watcher.stdout.close()
        self.assertEqual(watcher.wait(timeout=60), 5)


class SilentFailure(unittest.TestCase):
    """A failure with nothing printed says what ended and what Wine said."""

    def test_status_and_wine_lines_are_reported(self):
        result = run(f"echo '{WINE_ERR_BEFORE_THREAD}' >&2; echo '{WINE_ERR}' >&2; exit 1")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        lines = result.stderr.splitlines()
        self.assertRegex(lines[0], r"^wine-run: sh -c .* ended with status 1 after \d+\.\d{3} s and printed nothing$")
        self.assertEqual(lines[1:], ["wine-run: Wine said:", "  " + WINE_ERR_BEFORE_THREAD, "  " + WINE_ERR])

    def test_no_wine_lines_is_said(self):
        result = run("exit 3")
        self.assertEqual(result.returncode, 3)
        self.assertIn("ended with status 3 after", result.stderr)
        self.assertIn("wine-run: Wine said nothing on its err channel", result.stderr)

    def test_status_names_the_windows_codes_of_its_low_byte(self):
        result = run("exit 53")
        self.assertEqual(result.returncode, 53)
        self.assertIn("(the low byte of 0xC0000135 STATUS_DLL_NOT_FOUND?)", result.stderr)

    def test_killed_program_is_reported_and_the_watcher_ends_so(self):
        result = run("kill -TERM $$")
        self.assertEqual(result.returncode, -15)
        self.assertIn("was killed by signal 15 (SIGTERM)", result.stderr)

    def test_end_of_server_log_is_shown(self):
        with tempfile.TemporaryDirectory() as folder:
            log = os.path.join(folder, "server.log")
            with open(log, "w") as file:
                file.write("".join(f"line {n}\n" for n in range(100)))
            result = run("exit 1", env=dict(os.environ, WINE_RUN_SERVER_LOG=log))
        lines = result.stderr.splitlines()
        start = lines.index(f"wine-run: the end of the server's log ({log}):")
        self.assertEqual(lines[start + 1:], [f"  line {n}" for n in range(60, 100)])


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    WATCH = sys.argv.pop(1)
    unittest.main()
