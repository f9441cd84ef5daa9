#!/usr/bin/env python3
"""The real Windows programs end to end under Wine, driven as a user would.

Quillane.exe runs in a window under Xvfb, worked with keys and clicks through
xdotool: a link pasted into the field from the clipboard (xclip), Download clicked, the options ticked,
the window closed and started again, F1 pressed, a start-up that fails. Then
quillane-get.exe: a link saved, the exit status, a failure's reason, and
titles outside ASCII as file names. The video service is played by a small
HTTPS server of this script's own, with a throwaway authority made by the
openssl command.

Usage: wine_end_to_end.py BUILD_DIR WINE_RUN [INSTALLER.exe [PICTURE.png]]
  BUILD_DIR  the Windows build (Quillane.exe in shell/, quillane-get.exe in cli/)
  WINE_RUN   scripts/wine-run, which runs a program in the prefix of the tests
  INSTALLER  the installer of scripts/windows-installer, installed and removed
             again ("" for none)
  PICTURE    instead of the cases: the window after a finished Download, with
             the frame of a window manager (openbox), into this PNG file
"""

import http.server
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
THUMBNAIL = open(os.path.join(HERE, "fixtures", "thumbnail.jpg"), "rb").read()
ARGS = {}

TITLES = {"e2e": "End to end", "intl": "Café 日本"}


def page(origin, video):
    return ("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
            "<meta property=\"og:title\" content=\"%s\">"
            "<meta property=\"og:image\" content=\"%s/vi/%s/maxresdefault.jpg\">"
            "</head><body>video</body></html>" % (TITLES[video], origin, video)).encode("utf-8")


class StandIn(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        origin = "https://localhost:%d" % self.server.server_port
        video = self.path.split("v=", 1)[1] if self.path.startswith("/watch?v=") else None
        if video in TITLES:
            self.answer(200, "text/html; charset=utf-8", page(origin, video))
        elif self.path.startswith("/vi/") and self.path.endswith("/maxresdefault.jpg"):
            self.answer(200, "image/jpeg", THUMBNAIL)
        else:
            self.answer(404, "text/html", b"<html>not here</html>")

    def answer(self, status, content_type, body):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def make_certificates(folder):
    ca_key, ca = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    key, csr, cert = (os.path.join(folder, n) for n in ("server.key", "server.csr", "server.pem"))
    ext = os.path.join(folder, "server.ext")
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n")
    quiet = dict(check=True, capture_output=True)
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=Quillane end-to-end test CA", "-keyout", ca_key, "-out", ca], **quiet)
    subprocess.run(["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                    "-keyout", key, "-out", csr], **quiet)
    subprocess.run(["openssl", "x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key,
                    "-CAcreateserial", "-days", "2", "-extfile", ext, "-out", cert], **quiet)
    return ca, cert, key


def wine_prefix():
    return subprocess.run([ARGS["wine_run"], "--prefix"], check=True, capture_output=True,
                          text=True).stdout.strip()


def xdotool(*args, check=True):
    run = subprocess.run(["xdotool", *args], capture_output=True, text=True, env=ARGS["env"])
    if check and run.returncode != 0:
        raise AssertionError("xdotool %s: %s" % (" ".join(args), run.stderr))
    return run.stdout.strip()


def wait_for(what, predicate, timeout=60.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.25)
    raise AssertionError("timed out waiting for " + what)


def windows_named(name):
    out = xdotool("search", "--onlyvisible", "--name", "^%s$" % name, check=False)
    return [w for w in out.split() if w]


def geometry(window):
    """Outer place and size of an X window; zeros once it has gone."""
    out = xdotool("getwindowgeometry", "--shell", window, check=False)
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    if "X" not in values:
        return 0, 0, 0, 0
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


class Window:
    """Quillane.exe started in `folder`, its main window found on screen."""

    def __init__(self, folder):
        self.process = subprocess.Popen([ARGS["wine_run"], ARGS["quillane"]], cwd=folder, env=ARGS["env"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.id = None

    def find_main(self):
        def main_window():
            found = [w for w in windows_named("Quillane") if geometry(w)[2] >= 600]
            return found[0] if found else None
        self.id = wait_for("the main window", main_window, timeout=180)
        time.sleep(1.0)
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
        xdotool("mousemove", "--sync", str(ox + cx), str(oy + cy))
        xdotool("click", "1")
        time.sleep(0.3)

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

    def download(self):
        self.click(336, 118)  # SpeedButton1, "Download"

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
        ca, cert, key = make_certificates(cls.temp)
        cls.ca = ca
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), StandIn)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        cls.server = server
        # Schannel matches the host only against the certificate's DNS names.
        cls.origin = "https://localhost:%d" % server.server_port
        threading.Thread(target=server.serve_forever, daemon=True).start()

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
        cls.server.shutdown()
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
        window.download()
        self.saved(self.folder, "image1.jpg")

        window.click(404 + 16 + 8, 198 + 62 + 8)  # CheckBox3, "Save in Downloads Folder"
        wait_for("the dwnfld marker", lambda: os.path.isfile(os.path.join(self.settings, "dwnfld")))
        window.download()
        self.saved(self.downloads, "image1.jpg")

        xdotool("windowactivate", "--sync", window.id, check=False)
        window.click(150, 117)
        xdotool("key", "F1")
        about = wait_for("the About window", lambda: windows_named("About"), timeout=20)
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
        window.download()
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

        # The installed program starts and runs its message loop until ended.
        env = dict(ARGS["env"], QT_QPA_PLATFORM="offscreen")
        started = subprocess.Popen([ARGS["wine_run"], os.path.join(program_files, "Quillane.exe")],
                                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(8)
        self.assertIsNone(started.poll(), "the installed program ended by itself")
        started.kill()
        started.wait()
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
        report = wait_for("the default report", lambda: [w for w in windows_named("Quillane")
                                                         if geometry(w)[2] < 600], timeout=90)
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
        window.download()
        self.saved(self.folder, "image1.jpg")
        time.sleep(1.0)  # the saved picture drawn into the window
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
    display = ":%d" % (90 + os.getpid() % 100)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=display)
    env.pop("QT_QPA_PLATFORM", None)
    ARGS["env"] = env
    manager = None
    # One Wine server for every program of the run (and a fresh one, whose
    # programs know this display).
    subprocess.run([ARGS["wine_run"], "--keep-server"], check=True, env=env)
    try:
        time.sleep(1.0)
        if ARGS["picture"]:
            manager = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for("the window manager", lambda: "window id" in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True, env=env).stdout)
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
        if manager:
            manager.terminate()
        xvfb.terminate()


if __name__ == "__main__":
    sys.exit(main())
