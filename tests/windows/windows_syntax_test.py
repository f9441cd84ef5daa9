#!/usr/bin/env python3
"""Checks that the plain C++ libraries and quillane-get compile for Windows.

Every .cpp file of platform/, retrieval/, settings/ and cli/ goes through the
MinGW-w64 cross compiler with -fsyntax-only, so the Windows sources (*_win.cpp)
and the `#ifdef _WIN32` branches are compiled although no Windows build is made
here; the POSIX sources (*_unix.cpp) are left out, as the Windows build leaves them.

Usage: windows_syntax_test.py REPO COMPILER STAGING BUILD_DIR FOLDER=DIR|DIR... -- HEADER_DIR...

Each folder is compiled with the include folders its target has in the build
(FOLDER=DIR|DIR..., the target's include directories), of which only those in
BUILD_DIR are kept: the folders the libraries expose, so an include that runs
up the layers fails here as it does in the build. The libraries' headers are
looked up in the HEADER_DIRs and linked one by one into STAGING, which is the
only other include folder: putting /usr/include itself on the path would also
let glibc's POSIX headers (pwd.h, spawn.h ...) stand in for ones Windows does
not have, and hide exactly the faults this check is for.
"""

import os
import subprocess
import sys

FOLDERS = ["platform", "retrieval", "settings", "cli"]
# Entries of the include folders of libcurl, libjpeg, ICU and nlohmann-json,
# and the configured Version.h of quillane-get; the Linux
# headers are portable enough for a syntax check.
LIBRARY_HEADERS = ["curl", "unicode", "nlohmann", "jpeglib.h", "jerror.h", "jmorecfg.h", "jconfig.h", "Version.h"]
FLAGS = ["-std=c++20", "-fsyntax-only", "-D_WIN32_WINNT=0x0601", "-DUNICODE", "-D_UNICODE",
         "-DNOMINMAX", "-DWIN32_LEAN_AND_MEAN",
         # platform/CMakeLists.txt gives CurlLibrary.cpp the oldest libcurl; any number compiles.
         "-DQUILLANE_OLDEST_CURL=0",
         "-Wall", "-Wextra"]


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
    if len(argv) < 6 or "--" not in argv:
        print(__doc__, file=sys.stderr)
        return 2
    repo, compiler, staging, build_dir = argv[1:5]
    separator = argv.index("--")
    build_dir = os.path.join(os.path.realpath(build_dir), "")
    includes = {}
    for entry in argv[5:separator]:
        folder, _, dirs = entry.partition("=")
        includes[folder] = [d for d in dirs.split("|") if os.path.join(os.path.realpath(d), "").startswith(build_dir)]
    header_dirs = argv[separator + 1:]

    missing = stage_headers(staging, header_dirs)
    if missing:
        print("library headers not found in %s: %s" % (header_dirs, ", ".join(missing)), file=sys.stderr)
        return 1

    sources = sorted((folder, os.path.join(folder, name))
                     for folder in includes
                     for name in os.listdir(os.path.join(repo, folder))
                     if name.endswith(".cpp") and not name.endswith("_unix.cpp"))
    failed = []
    for folder, source in sources:
        paths = ["-I" + d for d in includes[folder]] + ["-I" + staging]
        run = subprocess.run([compiler, *FLAGS, *paths, os.path.join(repo, source)],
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
