#!/usr/bin/env python3
"""Runs one command on a desktop of its own: a virtual X display (Xvfb) with a
small window manager (openbox), which Wine needs to maximize or minimize a
window at all. Both are ended when the command has.

Usage: desktop_session.py COMMAND ARGS...   (exits with the command's status)

The one place the tests start a display and the window manager:
wine_end_to_end.py imports start_display, start_window_manager and stop.
"""

import os
import subprocess
import sys
import time


def start_display():
    """Xvfb on the first free display number, which it writes when it is ready."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as ready:
        number = ready.readline().strip()
    if not number:
        xvfb.wait()
        raise SystemExit("desktop_session: Xvfb did not start")
    return xvfb, ":" + number


def start_window_manager(env):
    """openbox, once it manages the screen: it then names its check window in
    the root window's _NET_SUPPORTING_WM_CHECK."""
    manager = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    end = time.monotonic() + 60
    while time.monotonic() < end and manager.poll() is None:
        check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, text=True,
                               capture_output=True).stdout
        if "window id" in check:
            return manager
        time.sleep(0.1)
    manager.kill()
    raise SystemExit("desktop_session: openbox did not start")


def stop(manager, xvfb):
    """Ends the window manager (None for none), then the display."""
    if manager:
        manager.terminate()
        manager.wait()
    xvfb.terminate()
    xvfb.wait()


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    xvfb, display = start_display()
    manager = None
    try:
        env = dict(os.environ, DISPLAY=display)
        env.pop("QT_QPA_PLATFORM", None)
        manager = start_window_manager(env)
        return subprocess.run(sys.argv[1:], env=env).returncode
    finally:
        stop(manager, xvfb)


if __name__ == "__main__":
    sys.exit(main())
