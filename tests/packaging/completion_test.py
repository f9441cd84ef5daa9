#!/usr/bin/env python3
"""Drives the bash completion of quillane-get as bash would: the script sourced, COMP_WORDS and COMP_CWORD
set, the completion function called, COMPREPLY read back.

    completion_test.py COMPLETION_SCRIPT QUILLANE_GET
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import package_checks  # noqa: E402

SCRIPT = PROGRAM = None

# The files of the folder the completions run in.
FILES = ("ca.pem", "links.txt", "my links.txt")
FOLDERS = ("lists",)

# (name, words, offered): the last word is the one being completed.
CASES = [
    ("option by its prefix", ["--ti"], ["--title-name"]),
    ("options sharing a prefix", ["--j"], ["--jobs", "--json"]),
    ("unknown prefix", ["--x"], []),
    ("file after -a", ["-a", "li"], ["links.txt", "lists"]),
    ("file after --batch-file", ["--batch-file", "li"], ["links.txt", "lists"]),
    ("file name with a space", ["-a", "my"], ["my links.txt"]),
    ("file after --ca-file", ["--ca-file", "c"], ["ca.pem"]),
    ("file after --ca-file=", ["--ca-file", "=", "c"], ["ca.pem"]),
    ("every file right after --ca-file=", ["--ca-file", "="], sorted(FILES + FOLDERS)),
    ("file after the options and links before it", ["--title-name", "https://x/", "-a", "l"],
     ["links.txt", "lists"]),
    ("nothing for the number of jobs", ["-j", ""], []),
    ("nothing for --jobs either", ["--jobs", "1"], []),
    ("nothing for a link", ["--downloads", "ht"], []),
    ("no files where a link goes", ["--downloads", "l"], []),
    ("no options after --", ["--", "--ti"], []),
    ("nothing for a template", ["-o", "l"], []),
    ("nothing for --output's template either", ["--output", "%(id)s"], []),
    ("options after a template", ["-o", "%(id)s.jpg", "--res"], ["--restrict-filenames"]),
    ("file after --download-archive", ["--download-archive", "l"], ["links.txt", "lists"]),
    ("file after --batch-file=", ["--batch-file", "=", "my"], ["my links.txt"]),
    ("sizes after --size", ["--size", "m"], ["maxres", "mq"]),
    ("sizes after --size=", ["--size", "=", "d"], ["default"]),
    ("formats after --format", ["--format", ""], ["jpg", "webp"]),
    ("nothing after a number given with =", ["--jobs", "=", ""], []),
    ("nothing after a flag with =", ["--json", "=", ""], []),
]


def complete(words, cwd):
    """COMPREPLY for the command line quillane-get WORDS, completing the last word."""
    words = ["quillane-get"] + words
    program = ('source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); '
               '_quillane_get; printf "%s\\0" "${COMPREPLY[@]}"')
    result = subprocess.run(["bash", "--norc", "--noprofile", "-c", program, "bash", SCRIPT, *words],
                            cwd=cwd, capture_output=True, text=True)
    if result.returncode != 0 or result.stderr:
        raise AssertionError(f"completion of {words} failed ({result.returncode}): {result.stderr}")
    return sorted(reply for reply in result.stdout.split("\0") if reply)


class Completion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        cls.addClassCleanup(shutil.rmtree, cls.folder)
        for name in FILES:
            open(os.path.join(cls.folder, name), "w").close()
        for name in FOLDERS:
            os.mkdir(os.path.join(cls.folder, name))

    def test_cases(self):
        for name, words, offered in CASES:
            with self.subTest(name):
                self.assertEqual(complete(words, self.folder), sorted(offered))

    def test_every_option_of_the_help_text_is_offered(self):
        # So that the list in the script cannot fall behind the program.
        offered = set(complete(["-"], self.folder))
        options = package_checks.help_options(PROGRAM)
        self.assertTrue(options, "no options found in the --help text")
        self.assertEqual(options - offered, set(), f"offered: {sorted(offered)}")
        self.assertTrue(all(o.startswith("-") for o in offered), offered)

    def test_registered_for_the_command(self):
        result = subprocess.run(["bash", "--norc", "--noprofile", "-c", 'source "$1"; complete -p quillane-get',
                                 "bash", SCRIPT], capture_output=True, text=True)
        self.assertEqual(result.stdout.strip(), "complete -F _quillane_get quillane-get", result.stderr)


if __name__ == "__main__":
    SCRIPT, PROGRAM = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main()
