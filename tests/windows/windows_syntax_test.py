#!/usr/bin/env python3
"""Checks that the plain C++ libraries and quillane-get compile for Windows.

Every .cpp file of platform/, retrieval/, settings/ and cli/ goes through the
MinGW-w64 cross compiler with -fsyntax-only, so the `#ifdef _WIN32` branches are
compiled although no Windows build is made here.

Usage: windows_syntax_test.py REPO COMPILER STAGING HEADER_DIR...

The libraries' headers are looked up in the HEADER_DIRs and linked one by one
into STAGING, which is the only extra include folder: putting /usr/include
itself on the path would also let glibc's POSIX headers (pwd.h, spawn.h ...)
stand in for ones Windows does not have, and hide exactly the faults this
check is for.
"""

import os
import subprocess
import sys

FOLDERS = ["platform", "retrieval", "settings", "cli"]
# Entries of the include folders of libcurl, libjpeg and ICU, and the
# configured Version.h of quillane-get; the Linux
# headers are portable enough for a syntax check.
LIBRARY_HEADERS = ["curl", "unicode", "jpeglib.h", "jerror.h", "jmorecfg.h", "jconfig.h", "Version.h"]
FLAGS = ["-std=c++20", "-fsyntax-only", "-D_WIN32_WINNT=0x0601", "-DUNICODE", "-D_UNICODE",
         "-DNOMINMAX", "-DWIN32_LEAN_AND_MEAN",
         "-Wall", "-Wextra", "-Wno-unused-parameter"]


def stage_headers(staging, header_dirs):
    os.makedirs(staging, exist_ok=True)
    missing = []
    for name in LIBRARY_HEADERS:
        source = next((os.path.join(d, name) for d in header_dirs if os.path.exists(os.path.join(d, name))), None)
        if source is None:
            missing.append(name)
            continue
        link = os.path.join(staging, name)
        if os.path.islink(link) or os.path.exists(link):
            if os.path.realpath(link) == os.path.realpath(source):
                continue
            os.remove(link)
        os.symlink(source, link)
    return missing


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    repo, compiler, staging, header_dirs = argv[1], argv[2], argv[3], argv[4:]

    missing = stage_headers(staging, header_dirs)
    if missing:
        print("library headers not found in %s: %s" % (header_dirs, ", ".join(missing)), file=sys.stderr)
        return 1

    sources = sorted(os.path.join(folder, name)
                     for folder in FOLDERS
                     for name in os.listdir(os.path.join(repo, folder))
                     if name.endswith(".cpp"))
    failed = []
    for source in sources:
        run = subprocess.run([compiler, *FLAGS, "-I" + repo, "-I" + staging, os.path.join(repo, source)],
                             cwd=repo, capture_output=True, text=True)
        if run.stderr:
            sys.stderr.write(run.stderr)
        print("%-40s %s" % (source, "ok" if run.returncode == 0 else "FAILED"))
        if run.returncode != 0:
            failed.append(source)

    if failed:
        print("%d of %d files do not compile for Windows: %s" % (len(failed), len(sources), " ".join(failed)))
        return 1
    print("all %d files compile for Windows" % len(sources))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
