#!/usr/bin/env python3
"""Checks of the desktop files and of the Debian package built from this tree.

    package_checks.py desktop-entry FILE
    package_checks.py metainfo FILE
    package_checks.py build BUILD_DIR OUT_DIR      the package into OUT_DIR, unpacked into OUT_DIR/root
    package_checks.py contents OUT_DIR VERSION     what the package holds, its fields and Depends
    package_checks.py installed-metadata OUT_DIR   desktop entry, metadata and icons as installed
    package_checks.py program-starts OUT_DIR       the unpacked window program starts
    package_checks.py manual-page PAGE [PROGRAM]   man renders PAGE without a warning; with PROGRAM, every
                                                   option of PROGRAM --help is an item of its OPTIONS
    package_checks.py lintian OUT_DIR              lintian finds no error and no warning in the package

Each exits 0 when every check holds and prints what failed otherwise.
"""

import glob
import os
import pwd
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

APP_ID = "io.github.quillane.Quillane"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
# What the package has to depend on although nothing links to it: fonts,
# programs, and libcurl, which the programs open on their first request.
RUN_TIME_DEPENDS = ("fonts-wine", "xdg-utils", "ca-certificates", "libcurl4")
# Oldest versions of those that will do.
RUN_TIME_VERSIONS = {"libcurl4": "7.88.0"}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def the_package(out_dir):
    debs = glob.glob(os.path.join(out_dir, "*.deb"))
    if len(debs) != 1:
        sys.exit(f"expected one package in {out_dir}, found {debs}")
    return debs[0]


def validator_complaints(output, serious):
    return [line for line in output.splitlines() if any(word in line for word in serious)]


def desktop_entry(path):
    result = run(["desktop-file-validate", path])
    # Hints are advice (such as a second main category); errors and warnings are faults.
    complaints = validator_complaints(result.stdout + result.stderr, ("error:", "warning:"))
    check(result.returncode == 0 and not complaints,
          f"desktop-file-validate {path}: exit {result.returncode}\n{result.stdout}{result.stderr}")


def metainfo(path):
    result = run(["appstreamcli", "validate", "--no-net", "--explain", path])
    check(result.returncode == 0, f"appstreamcli validate {path}: exit {result.returncode}\n{result.stdout}{result.stderr}")
    # Warnings fail too: appstreamcli passes them with exit 0.
    check("warnings:" not in result.stdout and "errors:" not in result.stdout,
          f"appstreamcli validate {path}:\n{result.stdout}")


def build(build_dir, out_dir):
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    result = run(["cpack", "-G", "DEB", "-B", out_dir, "--config", os.path.join(build_dir, "CPackConfig.cmake")],
                 cwd=build_dir)
    if result.returncode != 0:
        sys.exit(f"cpack failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    deb = the_package(out_dir)
    result = run(["dpkg-deb", "-x", deb, os.path.join(out_dir, "root")])
    if result.returncode != 0:
        sys.exit(f"dpkg-deb -x {deb} failed:\n{result.stderr}")


def expected_files():
    files = {
        "./usr/bin/quillane",
        "./usr/bin/quillane-get",
        f"./usr/share/applications/{APP_ID}.desktop",
        f"./usr/share/metainfo/{APP_ID}.metainfo.xml",
        "./usr/share/doc/quillane/copyright",
        "./usr/share/doc/quillane/changelog.gz",
        "./usr/share/man/man1/quillane.1.gz",
        "./usr/share/man/man1/quillane-get.1.gz",
        "./usr/share/bash-completion/completions/quillane-get",
    }
    files.update(f"./usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES)
    return files


def depends_names(depends):
    """The package names of a Depends field, alternatives included."""
    names = set()
    for entry in depends.split(","):
        for alternative in entry.split("|"):
            alternative = alternative.strip()
            if alternative:
                names.add(alternative.split()[0].split(":")[0])
    return names


def lower_bounds(depends, name):
    """The versions that entries of a Depends field naming only `name` demand
    at least (">=" or "=" relations)."""
    bounds = []
    for entry in depends.split(","):
        entry = entry.strip()
        if "|" in entry or not entry.startswith(name):
            continue
        package, _, relation = entry.partition("(")
        if package.strip().split(":")[0] != name:
            continue
        operator, _, version = relation.rstrip(")").strip().partition(" ")
        if operator in (">=", "="):
            bounds.append(version.strip())
    return bounds


def version_at_least(version, oldest):
    return run(["dpkg", "--compare-versions", version, "ge", oldest]).returncode == 0


def owning_packages(library_paths):
    """The installed package that holds each shared library (None when no
    package does), looked up under both /lib and /usr/lib as the merged /usr
    makes them one folder."""
    candidates = {}
    for path in library_paths:
        real = os.path.realpath(path)
        names = [path, real]
        names += [p[len("/usr"):] if p.startswith("/usr/") else "/usr" + p for p in (path, real)]
        candidates[path] = names
    owners = {}
    # One query for all: dpkg-query reads its whole file list each time.
    result = run(["dpkg-query", "-S"] + sorted({n for names in candidates.values() for n in names}))
    for line in result.stdout.splitlines():
        packages, _, name = line.partition(": ")
        owners.setdefault(name, packages.split(",")[0].split(":")[0].strip())
    return {path: next((owners[n] for n in names if n in owners), None) for path, names in candidates.items()}


def linked_libraries(program):
    """(soname, resolved path) for each library the program links directly."""
    dump = run(["objdump", "-p", program])
    needed = [line.split()[1] for line in dump.stdout.splitlines() if line.strip().startswith("NEEDED")]
    resolved = {}
    for line in run(["ldd", program]).stdout.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[1] == "=>":
            resolved[parts[0]] = parts[2]
    return [(soname, resolved.get(soname)) for soname in needed]


def contents(out_dir, version):
    deb = the_package(out_dir)
    listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
    entries = {}
    for line in listing:
        fields = line.split(None, 5)
        entries[fields[5].split(" -> ")[0]] = (fields[0], fields[1])
    files = {path for path, (mode, _) in entries.items() if not mode.startswith("d")}
    check(files == expected_files(),
          "package files differ:\n  missing: " + ", ".join(sorted(expected_files() - files)) +
          "\n  unexpected: " + ", ".join(sorted(files - expected_files())))
    for path, (mode, owner) in entries.items():
        check(owner == "root/root", f"{path} is owned by {owner}")
        check(not mode.startswith("d") or mode == "drwxr-xr-x", f"folder {path} has mode {mode}")
    for program in ("./usr/bin/quillane", "./usr/bin/quillane-get"):
        if program in entries:
            check(entries[program][0] == "-rwxr-xr-x", f"{program} has mode {entries[program][0]}")
    for path in expected_files() - {"./usr/bin/quillane", "./usr/bin/quillane-get"}:
        if path in entries:
            check(entries[path][0] == "-rw-r--r--", f"{path} has mode {entries[path][0]}")

    def field(name):
        return run(["dpkg-deb", "-f", deb, name]).stdout.strip()

    architecture = run(["dpkg", "--print-architecture"]).stdout.strip()
    check(field("Package") == "quillane", f"Package: {field('Package')}")
    check(field("Version") == version, f"Version: {field('Version')}, expected {version}")
    check(field("Architecture") == architecture, f"Architecture: {field('Architecture')}, expected {architecture}")
    check(field("Maintainer") == "the Quillane developers <dev@quillane.invalid>", f"Maintainer: {field('Maintainer')}")
    check(field("Section") == "graphics", f"Section: {field('Section')}")
    check(field("Description") != "", "no Description")

    depends = depends_names(field("Depends"))
    for name in RUN_TIME_DEPENDS:
        check(name in depends, f"Depends lacks {name}: {field('Depends')}")
    for name, oldest in RUN_TIME_VERSIONS.items():
        check(any(version_at_least(v, oldest) for v in lower_bounds(field("Depends"), name)),
              f"Depends does not ask for {name} {oldest} or later: {field('Depends')}")
    # Every library the unpacked programs link to comes from a package the
    # package depends on, so that it starts on a machine that has only those.
    root = os.path.join(out_dir, "root")
    for program in ("usr/bin/quillane", "usr/bin/quillane-get"):
        libraries = linked_libraries(os.path.join(root, program))
        owners = owning_packages([path for _, path in libraries if path])
        for soname, path in libraries:
            if not check(path is not None, f"{program}: {soname} is not found"):
                continue
            package = owners[path]
            if check(package is not None, f"{program}: no package holds {path}"):
                check(package in depends, f"{program} links {soname} from {package}, which Depends lacks: {field('Depends')}")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def installed_metadata(out_dir):
    root = os.path.join(out_dir, "root")
    desktop_entry(os.path.join(root, f"usr/share/applications/{APP_ID}.desktop"))
    # validate-tree checks the metadata against the installed tree: the
    # launchable's desktop entry has to be there.
    result = run(["appstreamcli", "validate-tree", "--no-net", "--explain", root])
    check(result.returncode == 0 and "warnings:" not in result.stdout and "errors:" not in result.stdout,
          f"appstreamcli validate-tree: exit {result.returncode}\n{result.stdout}{result.stderr}")
    for n in ICON_SIZES:
        path = os.path.join(root, f"usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png")
        if check(os.path.isfile(path), f"no icon {path}"):
            check(png_size(path) == (n, n), f"{path} is {png_size(path)}, not a {n}x{n} PNG picture")
    with open(os.path.join(root, f"usr/share/applications/{APP_ID}.desktop"), encoding="utf-8") as f:
        keys = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line and not line.startswith("#"))
    command = keys.get("Exec", "").split()
    check(command != [] and os.access(os.path.join(root, "usr/bin", command[0]), os.X_OK),
          f"Exec={keys.get('Exec')} is no program of the package")
    check(keys.get("Icon") == APP_ID, f"Icon={keys.get('Icon')}, the installed icons are named {APP_ID}")


class SettingsFolderGuard:
    """The program makes its settings folder below the account's ~/.config at
    start-up. The guard provides ~/.config when it is missing, so start-up
    meets no error, and afterwards removes whatever of the two the run made."""

    def __init__(self):
        home = pwd.getpwuid(os.geteuid()).pw_dir.rstrip("/")
        self.config = home + "/.config"
        self.settings = self.config + "/JUB"
        self.made_config = not os.path.exists(self.config)
        self.had_settings = os.path.exists(self.settings)

    def __enter__(self):
        if self.made_config:
            os.makedirs(self.config)
        return self

    def __exit__(self, *exc):
        if self.made_config:
            shutil.rmtree(self.config, ignore_errors=True)
        elif not self.had_settings:
            shutil.rmtree(self.settings, ignore_errors=True)


def program_starts(out_dir):
    program = os.path.join(out_dir, "root/usr/bin/quillane")
    with tempfile.TemporaryDirectory() as home, SettingsFolderGuard():
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        # Only what a desktop session would give, so nothing from the build
        # (a library path, a plugin path) helps the program start.
        env = {"PATH": "/usr/bin:/bin", "HOME": home, "XDG_RUNTIME_DIR": runtime, "QT_QPA_PLATFORM": "offscreen"}
        env.update({k: v for k, v in os.environ.items() if k.endswith("SAN_OPTIONS")})
        log = open(os.path.join(home, "log"), "w+")
        process = subprocess.Popen([program], cwd=home, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        try:
            # A program that cannot start (a missing library, platform plugin
            # or resource) ends at once; one that has shown its window waits.
            early = process.wait(timeout=2)
        except subprocess.TimeoutExpired:
            early = None
        if early is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        log.seek(0)
        check(early is None, f"quillane ended by itself with status {early}:\n{log.read()}")
        log.close()


def help_options(program):
    """The options PROGRAM --help lists: the option words of each line that starts with one, up to the
    two spaces before its description ("  -a, --batch-file FILE  read links ..." gives -a, --batch-file)."""
    result = run([program, "--help"])
    if result.returncode != 0:
        sys.exit(f"{program} --help: exit {result.returncode}\n{result.stderr}")
    options = set()
    for line in result.stdout.splitlines():
        if line.lstrip().startswith("-"):
            tag = re.split(r"\s{2,}", line.strip())[0]
            options.update(re.findall(r"(?<![\w-])--?[A-Za-z][\w-]*", tag))
    return options


def render_manual_page(page, *options):
    # Plain ASCII (LC_ALL=C): man formats for the terminal, and leaves out the bold and underlining when
    # its output is no terminal. MANWIDTH keeps the layout the same everywhere.
    env = dict(os.environ, LC_ALL="C", MANWIDTH="80")
    return run(["man", *options, "-l", page], env=env)


def manual_page(page, program=None):
    # What lintian runs: groff's warnings are faults of the page.
    result = run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                 env=dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80"))
    check(result.returncode == 0 and not result.stderr.strip(),
          f"man --warnings -l {page}: exit {result.returncode}\n{result.stderr}")
    result = render_manual_page(page)
    if not check(result.returncode == 0 and result.stdout.strip(), f"man -l {page}: exit {result.returncode}"):
        return
    text = result.stdout
    name = os.path.basename(page).split(".")[0]
    check(re.search(rf"^NAME\n\s+{re.escape(name)}\s+-\s+\S", text, re.M), f"{page}: no NAME line '{name} - ...'")
    if program is None:
        return
    # The items of the OPTIONS section: the lines at the section's first indent that start with an option.
    section = re.search(r"^OPTIONS\n(.*?)(?=^\S)", text, re.M | re.S)
    if not check(section, f"{page}: no OPTIONS section"):
        return
    lines = section.group(1).splitlines()
    indent = min(len(line) - len(line.lstrip()) for line in lines if line.strip())
    described = set()
    for line in lines:
        if line.strip().startswith("-") and len(line) - len(line.lstrip()) == indent:
            tag = re.split(r"\s{2,}", line.strip())[0]
            described.update(re.findall(r"(?<![\w-])--?[A-Za-z][\w-]*", tag))
    options = help_options(program)
    check(options, f"{program} --help lists no options")
    for option in sorted(options - described):
        check(False, f"{page} does not describe {option}, which {program} --help lists "
                     f"(its OPTIONS describe {' '.join(sorted(described))})")


def lintian(out_dir):
    deb = the_package(out_dir)
    # Informational tags do not fail. A finding that has to stay is overridden, with its reason, in
    # usr/share/lintian/overrides/quillane of the package, which lintian reads from there.
    result = run(["lintian", "--fail-on", "error,warning", "--tag-display-limit", "0", deb])
    print(result.stdout + result.stderr, end="")
    check(result.returncode == 0, f"lintian {os.path.basename(deb)}: exit {result.returncode}")


def main():
    command, args = sys.argv[1], sys.argv[2:]
    {
        "desktop-entry": desktop_entry,
        "metainfo": metainfo,
        "build": build,
        "contents": contents,
        "installed-metadata": installed_metadata,
        "program-starts": program_starts,
        "manual-page": manual_page,
        "lintian": lintian,
    }[command](*args)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
