#!/usr/bin/env python3
"""The real Windows programs end to end under Wine, driven as a user would.

Quillane.exe runs in a window under Xvfb, worked with keys and clicks through
xdotool: a link pasted into the field from the clipboard (xclip), Download clicked, the options ticked,
the window closed and started again, F1 pressed, a start-up that fails. Then
quillane-get.exe: a link saved, the exit status, a failure's reason, and
titles outside ASCII as file names. The video service is played by the
project's HTTPS stand-in (tests/support, its program video_service_standin of
the Linux build), the display and the window manager by desktop_session.py.
Every step waits on an event: a window on screen, a request in the stand-in's
log, a file, a picture drawn.

Usage: wine_end_to_end.py BUILD_DIR WINE_RUN [INSTALLER.exe [PICTURE.png]]
  BUILD_DIR  the Windows build (Quillane.exe in shell/, quillane-get.exe in cli/)
  WINE_RUN   scripts/wine-run, which runs a program in the prefix of the tests
  INSTALLER  the installer of scripts/windows-installer, installed and removed
             again ("" for none)
  PICTURE    instead of the cases: the window after a finished Download, with
             the frame of a window manager (openbox), into this PNG file
"""

import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # no __pycache__ beside the sources
import desktop_session  # noqa: E402
THUMBNAIL = open(os.path.join(HERE, "fixtures", "thumbnail.jpg"), "rb").read()
ARGS = {}

TITLES = {"e2e": "End to end", "intl": "Café 日本"}


def host_program(name):
    """A program of the Linux build (QUILLANE_HOST_BUILD, default build/ of
    the repository), brought up to date first."""
    build = os.environ.get("QUILLANE_HOST_BUILD") or os.path.join(REPOSITORY, "build")
    made = subprocess.run(["cmake", "--build", build, "--target", name], capture_output=True, text=True)
    if made.returncode != 0:
        raise SystemExit("wine_end_to_end: cannot build %s in %s (configure it with -DQUILLANE_TESTS=ON):\n%s"
                         % (name, build, made.stdout + made.stderr))
    return os.path.join(build, "tests", "support", name)


class ServiceStandIn:
    """The project's HTTPS stand-in of the video service (video_service_standin),
    serving TITLES with THUMBNAIL; its log of requests read as they come."""

    def __init__(self, folder):
        self.process = subprocess.Popen(
            [host_program("video_service_standin"), folder, os.path.join(HERE, "fixtures", "thumbnail.jpg")]
            + ["%s=%s" % video for video in TITLES.items()],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, encoding="utf-8")
        self.ca = os.path.join(folder, "ca.pem")
        self.requests = []
        self.changed = threading.Condition()
        first = self.process.stdout.readline().split()
        if first[:1] != ["origin"]:
            self.process.kill()
            raise SystemExit("wine_end_to_end: the stand-in did not start")
        # Schannel matches the host only against the certificate's DNS names:
        # the origin names localhost.
        self.origin = first[1]
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            with self.changed:
                self.requests.append(line.rstrip("\n").split(" ", 1)[-1])
                self.changed.notify_all()

    def mark(self):
        """A point in the log: requests after it are waited on."""
        with self.changed:
            return len(self.requests)

    def wait_for_request(self, target, since, timeout=60.0):
        with self.changed:
            if not self.changed.wait_for(lambda: target in self.requests[since:], timeout):
                raise AssertionError("the stand-in was not asked for %s (asked for %s)"
                                     % (target, self.requests[since:]))

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)


def wine_prefix():
    return subprocess.run([ARGS["wine_run"], "--prefix"], check=True, capture_output=True,
                          text=True).stdout.strip()


def xdotool(*args, check=True):
    run = subprocess.run(["xdotool", *args], capture_output=True, text=True, env=ARGS["env"])
    if check and run.returncode != 0:
        raise AssertionError("xdotool %s: %s" % (" ".join(args), run.stderr))
    return run.stdout.strip()


def wait_for(what, predicate, timeout=60.0):
    """The first true value of `predicate`, asked again and again: for what
    sends no word of its own (a file written, a window gone)."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def windows_named(name):
    out = xdotool("search", "--onlyvisible", "--name", "^%s$" % name, check=False)
    return [w for w in out.split() if w]


def windows_shown(what, name, wanted=lambda window: True, timeout=60.0):
    """The windows captioned `name` that are `wanted`, once there is one:
    xdotool waits for a window of that name to be mapped."""
    end = time.monotonic() + timeout
    while True:
        left = end - time.monotonic()
        if left <= 0:
            raise AssertionError("timed out waiting for " + what)
        try:
            out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % name],
                                 capture_output=True, text=True, env=ARGS["env"], timeout=left).stdout
        except subprocess.TimeoutExpired:
            raise AssertionError("timed out waiting for " + what) from None
        found = [w for w in out.split() if wanted(w)]
        if found:
            return found
        # Only windows of that name that are not wanted (the report before
        # the main window): search --sync returns at once while they stand.
        time.sleep(0.1)


def geometry(window):
    """Outer place and size of an X window; zeros once it has gone."""
    out = xdotool("getwindowgeometry", "--shell", window, check=False)
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    if "X" not in values:
        return 0, 0, 0, 0
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


class Window:
    """Quillane.exe started in `folder`, its main window found on screen."""

    def __init__(self, folder, program=None):
        self.process = subprocess.Popen([ARGS["wine_run"], program or ARGS["quillane"]], cwd=folder,
                                        env=ARGS["env"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.id = None

    def find_main(self):
        self.id = windows_shown("the main window", "Quillane", lambda w: geometry(w)[2] >= 600, timeout=180)[0]
        return self.id

    def client_origin(self):
        # Under a window manager Wine's X window is the client area itself;
        # without one Wine draws the frame itself, and the client area lies
        # inside the X window, under the caption.
        x, y, w, h = geometry(self.id)
        if w == 614:
            # xdotool counts the frame's offset twice for a reparented
            # window; xwininfo gives the client's place on the screen.
            info = subprocess.run(["xwininfo", "-id", self.id], capture_output=True, text=True,
                                  env=ARGS["env"], check=True).stdout
            place = dict(line.strip().split(":", 1) for line in info.splitlines() if "Absolute upper-left" in line)
            return int(place["Absolute upper-left X"]), int(place["Absolute upper-left Y"])
        return x + (w - 614) // 2, y + h - 328 - (w - 614) // 2

    def click(self, cx, cy):
        ox, oy = self.client_origin()
        xdotool("mousemove", "--sync", str(ox + cx), str(oy + cy), "click", "1")

    def paste_link(self, link):
        """The link put on the clipboard and pasted with Ctrl+V, as users
        bring a link. Typed keys can lose their Shift on the way into Wine
        ("?" arriving as "/"); a paste carries the text whole."""
        xdotool("windowactivate", "--sync", self.id, check=False)
        self.click(150, 117)  # Edit1
        xdotool("key", "ctrl+a", "BackSpace")
        # xclip goes on serving the clipboard in the background until another
        # program takes it or the display ends.
        subprocess.run(["xclip", "-selection", "clipboard"], input=link.encode(), env=ARGS["env"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        xdotool("key", "ctrl+v")

    def download(self, stand_in, video):
        """Download clicked; returns once the stand-in has been asked for the
        video's picture (the saved file is the caller's to wait for)."""
        since = stand_in.mark()
        self.click(336, 118)  # SpeedButton1, "Download"
        stand_in.wait_for_request("/watch?v=" + video, since)
        stand_in.wait_for_request("/vi/%s/maxresdefault.jpg" % video, since)

    def close(self):
        xdotool("windowactivate", "--sync", self.id, check=False)
        self.click(200, 40)  # an empty spot of the window, so that it has the keyboard
        xdotool("key", "alt+F4")
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise AssertionError("the window did not close on Alt+F4")


class Session(unittest.TestCase):
    """The stand-in, the Wine prefix's folders, and a clean slate for each case."""

    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.mkdtemp(prefix="quillane-e2e-")
        cls.stand_in = ServiceStandIn(cls.temp)
        cls.ca = cls.stand_in.ca
        cls.origin = cls.stand_in.origin

        prefix = wine_prefix()
        cls.drive_c = os.path.join(prefix, "drive_c")
        users = os.path.join(cls.drive_c, "users")
        # The account's profile, as GetUserNameW names it inside Wine.
        cls.downloads = os.path.join(users, os.environ.get("USER") or "root", "Downloads")
        if not os.path.isdir(os.path.dirname(cls.downloads)):
            cls.downloads = os.path.join(users, next(n for n in os.listdir(users) if n != "Public"), "Downloads")
        cls.settings = os.path.join(cls.drive_c, "ProgramData", "JUB")

    @classmethod
    def tearDownClass(cls):
        cls.stand_in.stop()
        shutil.rmtree(cls.temp, ignore_errors=True)

    def setUp(self):
        shutil.rmtree(self.settings, ignore_errors=True)
        os.makedirs(self.downloads, exist_ok=True)
        for name in os.listdir(self.downloads):
            if name.startswith("image") and name.endswith(".jpg"):
                os.remove(os.path.join(self.downloads, name))
        self.folder = tempfile.mkdtemp(dir=self.temp)

    def tearDown(self):
        # Whatever a failed case left running must not answer the next one.
        subprocess.run([ARGS["wine_run"], "wineboot", "--kill"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=ARGS["env"])
        wait_for("no window left", lambda: not windows_named("Quillane"), timeout=30)

    def saved(self, folder, name):
        path = os.path.join(folder, name)

        def complete():
            if not os.path.isfile(path):
                return False
            with open(path, "rb") as f:
                return f.read() == THUMBNAIL
        wait_for(path, complete)
        return path

class EndToEnd(Session):
    def test_window_downloads_keeps_its_options_and_opens_about(self):
        window = Window(self.folder)
        window.find_main()
        window.paste_link(self.origin + "/watch?v=e2e")
        window.download(self.stand_in, "e2e")
        self.saved(self.folder, "image1.jpg")

        window.click(404 + 16 + 8, 198 + 62 + 8)  # CheckBox3, "Save in Downloads Folder"
        wait_for("the dwnfld marker", lambda: os.path.isfile(os.path.join(self.settings, "dwnfld")))
        window.download(self.stand_in, "e2e")
        self.saved(self.downloads, "image1.jpg")

        xdotool("windowactivate", "--sync", window.id, check=False)
        window.click(150, 117)
        xdotool("key", "F1")
        about = windows_shown("the About window", "About", timeout=20)
        xdotool("windowactivate", "--sync", about[0], check=False)
        xdotool("key", "alt+F4")
        wait_for("the About window to hide", lambda: not windows_named("About"), timeout=20)
        window.close()
        with open(os.path.join(self.settings, "oldposition"), "rb") as f:
            position = f.read()
        self.assertRegex(position, rb"^-?\d+\r\n-?\d+\r\n$")

        # Started again: the option is back, so the next picture goes to Downloads too.
        window = Window(self.folder)
        window.find_main()
        window.paste_link(self.origin + "/watch?v=e2e")
        window.download(self.stand_in, "e2e")
        self.saved(self.downloads, "image2.jpg")
        self.assertFalse(os.path.exists(os.path.join(self.folder, "image2.jpg")))
        window.close()

    def test_window_restores_its_position(self):
        os.makedirs(self.settings)
        places = []
        for left, top in ((0, 0), (120, 80)):
            with open(os.path.join(self.settings, "oldposition"), "wb") as f:
                f.write(b"%d\r\n%d\r\n" % (left, top))
            window = Window(self.folder)
            window.find_main()
            places.append(geometry(window.id)[:2])
            window.close()
        self.assertEqual((places[1][0] - places[0][0], places[1][1] - places[0][1]), (120, 80))

    def test_installer_installs_starts_and_uninstalls(self):
        setup = ARGS.get("installer")
        if not setup:
            self.skipTest("no installer given")
        # Nothing of the installer's is read from a pipe: what the 32-bit
        # installer starts in the kept server's prefix keeps its pipes open for
        # as long as that server runs.
        program_files = os.path.join(self.drive_c, "Program Files", "Quillane")
        shutil.rmtree(program_files, ignore_errors=True)
        subprocess.run([ARGS["wine_run"], setup, "/S"], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env=ARGS["env"], timeout=300)
        for name in ("Quillane.exe", "quillane-get.exe", "uninstall.exe"):
            self.assertTrue(os.path.isfile(os.path.join(program_files, name)), name)
        menu = os.path.join(self.drive_c, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs")
        self.assertTrue(os.path.isfile(os.path.join(menu, "Quillane.lnk")))

        # The installed program starts and runs its message loop until ended:
        # its main window shows (Wine passes no QT_ variable on, so it is on
        # the virtual display) and the program is still running.
        started = Window(self.folder, os.path.join(program_files, "Quillane.exe"))
        started.find_main()
        self.assertIsNone(started.process.poll(), "the installed program ended by itself")
        started.process.kill()
        started.process.wait()
        subprocess.run([ARGS["wine_run"], "wineboot", "--kill"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=ARGS["env"])

        os.makedirs(self.settings, exist_ok=True)
        open(os.path.join(self.settings, "vidname"), "wb").close()
        subprocess.run([ARGS["wine_run"], os.path.join(program_files, "uninstall.exe"), "/S"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=ARGS["env"],
                       timeout=300)
        # The uninstaller copies itself away and returns at once; wait for it.
        wait_for("the uninstaller", lambda: not os.path.exists(program_files), timeout=60)
        self.assertFalse(os.path.exists(os.path.join(menu, "Quillane.lnk")))
        self.assertTrue(os.path.isfile(os.path.join(self.settings, "vidname")), "settings are kept")

    def test_failed_start_up_reports_before_the_window(self):
        os.makedirs(self.settings)
        with open(os.path.join(self.settings, "oldposition"), "wb") as f:
            f.write(b"abc\r\n0\r\n")
        window = Window(self.folder)
        # The report is a small window captioned with the program's title; the
        # main window is not on screen yet.
        report = windows_shown("the default report", "Quillane", lambda w: geometry(w)[2] < 600, timeout=90)
        self.assertFalse([w for w in windows_named("Quillane") if geometry(w)[2] >= 600])
        xdotool("windowactivate", "--sync", report[0], check=False)
        xdotool("key", "Return")
        window.find_main()
        window.close()

    def test_console_program(self):
        get = [ARGS["wine_run"], ARGS["quillane_get"], "--ca-file", windows_path(self.ca)]
        run = subprocess.run(get + [self.origin + "/watch?v=e2e"], cwd=self.folder, capture_output=True,
                             env=ARGS["env"])
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
        self.saved(self.folder, "image1.jpg")

        run = subprocess.run(get + ["--title-name", self.origin + "/watch?v=intl"], cwd=self.folder,
                             capture_output=True, env=ARGS["env"])
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
        self.saved(self.folder, "Café 日本.jpg")

        missing = self.origin + "/watch?v=missing"
        run = subprocess.run(get + [missing], cwd=self.folder, capture_output=True, env=ARGS["env"])
        self.assertEqual(run.returncode, 1)
        self.assertIn(("quillane-get: %s: " % missing).encode(), run.stderr)

        # A certificate of another authority is refused when the authority is given.
        run = subprocess.run([ARGS["wine_run"], ARGS["quillane_get"], "--ca-file",
                              windows_path(os.path.join(HERE, "fixtures", "other-ca.pem")),
                              self.origin + "/watch?v=e2e"], cwd=self.folder, capture_output=True,
                             env=ARGS["env"])
        self.assertEqual(run.returncode, 1)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def screen_colour(x, y):
    """The red, green and blue of a pixel of the display."""
    shot = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, env=ARGS["env"], check=True).stdout
    text = subprocess.run(["convert", "xwd:-", "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-"],
                          input=shot, capture_output=True, check=True).stdout.decode()
    # "0,0: (30,29,127)  #1E1D7F  srgb(30,29,127)"
    values = text.splitlines()[-1].split("(", 1)[1].split(")", 1)[0].split(",")
    return tuple(int(float(v)) for v in values[:3])


def frame_of(window):
    """The window manager's frame around an X window: its parent below the root."""
    while True:
        tree = subprocess.run(["xwininfo", "-tree", "-id", window], capture_output=True, text=True,
                              env=ARGS["env"], check=True).stdout
        parent = next(line.split()[3] for line in tree.splitlines() if "Parent window id:" in line)
        if "(the root window)" in next(line for line in tree.splitlines() if "Parent window id:" in line):
            return window
        window = parent


class Picture(Session):
    """The README's picture: the window with its frame after a finished
    Download, taken under a window manager (PICTURE given)."""

    def test_window_after_a_download(self):
        window = Window(self.folder)
        window.find_main()
        window.paste_link(self.origin + "/watch?v=e2e")
        window.download(self.stand_in, "e2e")
        self.saved(self.folder, "image1.jpg")
        # The saved picture drawn into previm (8, 16, 182 x 80 inside
        # GroupBox1 at 404, 88), stretched: near its top left corner it has
        # the colour of the thumbnail's top left, near the bottom right that of
        # its bottom right. Everything else of the finished Download is set in
        # the same handler, and drawn in the same painting.
        ox, oy = window.client_origin()
        corners = [(ox + 412 + 10, oy + 104 + 8, (10, 23, 128)), (ox + 412 + 171, oy + 104 + 71, (238, 224, 127))]
        wait_for("the saved picture in the window", lambda: all(
            all(abs(a - b) <= 40 for a, b in zip(colour, screen_colour(x, y))) for x, y, colour in corners))
        xwd = ARGS["picture"] + ".xwd"
        subprocess.run(["xwd", "-id", frame_of(window.id), "-silent", "-out", xwd], check=True, env=ARGS["env"])
        subprocess.run(["convert", "xwd:" + xwd, ARGS["picture"]], check=True)
        os.remove(xwd)
        window.close()


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    build, wine_run = sys.argv[1], sys.argv[2]
    ARGS.update(quillane=os.path.join(os.path.abspath(build), "shell", "Quillane.exe"),
                quillane_get=os.path.join(os.path.abspath(build), "cli", "quillane-get.exe"),
                wine_run=os.path.abspath(wine_run),
                installer=os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[3] else None,
                picture=os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else None)
    xvfb, display = desktop_session.start_display()
    env = dict(os.environ, DISPLAY=display)
    env.pop("QT_QPA_PLATFORM", None)
    ARGS["env"] = env
    manager = None
    try:
        # One Wine server for every program of the run (and a fresh one, whose
        # programs know this display).
        subprocess.run([ARGS["wine_run"], "--keep-server"], check=True, env=env)
        if ARGS["picture"]:
            manager = desktop_session.start_window_manager(env)
            tests = [sys.argv[0], "-v", "Picture"]
        else:
            tests = [sys.argv[0], "-v", "EndToEnd"]
        result = unittest.main(argv=tests, exit=False).result
        failed = len(result.failures) + len(result.errors)
        print("end to end: %d passed, %d failed, %d skipped"
              % (result.testsRun - failed - len(result.skipped), failed, len(result.skipped)))
        return 0 if result.wasSuccessful() else 1
    finally:
        subprocess.run([ARGS["wine_run"], "--end-server"], env=env)
        desktop_session.stop(manager, xvfb)


if __name__ == "__main__":
    sys.exit(main())
