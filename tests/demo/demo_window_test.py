#!/usr/bin/python3
"""`odrik --demo` as a new user meets it, read through the accessibility tree.

On an empty XDG folder the window must show the simulated logger connected within 30 s and rows on
the Home page, which opens on today; the user's own home folder must not come into being; closing
the window, and killing it, must leave no simulator running. A screen reader must read the values
themselves: Device Info's serial number, versions and sector counts from the simulated logger, and
the trip report's sample position "1/N".

Usage: demo_window_test.py BIN_DIR. Needs Xvfb, dbus-run-session, at-spi2-core and python3-pyatspi;
it runs itself again inside a private network namespace (its own single-instance lock) and a private
D-Bus session. Exit 77 (skipped) when those are missing.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_test_support import INNER, run_isolated, walk  # noqa: E402


def outer(bin_dir):
    return run_isolated(os.path.abspath(__file__), bin_dir)


def simulators_under(folder):
    """Process IDs of simulators whose command line names `folder`."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                words = f.read().split(b"\0")
        except OSError:
            continue
        if words and words[0].endswith(b"odrik-logger-sim") and any(folder.encode() in w for w in words):
            found.append(int(entry))
    return found


def wait_for(condition, seconds, step=0.2):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# The simulated logger as it leaves the factory (tools/logger-sim/LoggerState.h).
SIMULATOR_SERIAL_NUMBER = "ODK0000001"
SIMULATOR_HARDWARE_VERSION = "V1.2"
SIMULATOR_SOFTWARE_VERSION = "V2.5"
SIMULATOR_SECTORS = 128
UNREAD = "____"
DEVICE_INFO_CAPTIONS = ("Used:", "Free:", "Total:", "Serial No:", "HD Version:", "SW Version:")


def inner(bin_dir):
    import pyatspi

    work = tempfile.mkdtemp(prefix="odrik-demo-test-")
    user_home = os.path.join(work, "user")
    os.mkdir(user_home)
    display = f":{290 + os.getpid() % 10}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = {k: v for k, v in os.environ.items() if k not in ("ODRIK_HOME", "XDG_DATA_HOME", "QT_QPA_PLATFORM")}
    env.update(HOME=user_home, XDG_CACHE_HOME=os.path.join(work, "cache"), DISPLAY=display,
               QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    os.environ.update(DISPLAY=display)
    demo_home = os.path.join(work, "cache", "odrik-demo")
    windows = []

    def start(*options):
        window = subprocess.Popen([os.path.join(bin_dir, "odrik"), "--demo", *options], env=env)
        windows.append(window)
        return window

    def application():
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            for app in desktop:
                if app is not None and app.name == "odrik":
                    return app
        except Exception:
            return None
        return None

    try:
        time.sleep(1)
        started = time.monotonic()
        window = start()
        # The demo's home is filled before the window opens: seconds in a release build, longer in a
        # sanitizer build on a busy machine.
        app = wait_for(application, 180, 0.5)
        check(app is not None, "odrik --demo showed no window in the accessibility tree; there are: " +
              ", ".join(str(a.name) for a in pyatspi.Registry.getDesktop(0) if a is not None))

        def connected_title():
            window = app.getChildAtIndex(0)
            title = window.name if window is not None else ""
            return title if "(Demo)" in title and "device connected" in title.lower() else None

        shown = time.monotonic()
        title = wait_for(connected_title, 30, 0.5)
        print(f"demo window after {shown - started:.1f} s, connected {time.monotonic() - shown:.1f} s later")
        check(title is not None, "the title never said the demo's logger was connected: " +
              str(app.getChildAtIndex(0).name))

        def home_rows():
            for node in walk(app):
                if node.getRole() == pyatspi.ROLE_TABLE:  # the Home page's, the first page
                    return node.queryTable().nRows
            return 0

        rows = home_rows()
        check(rows > 0, "the Home page shows no rows of today")
        check(not os.path.exists(os.path.join(user_home, ".local", "share", "odrik")),
              "the user's home folder was created")
        check(simulators_under(demo_home), "no simulator runs for the demo")

        # Closing the window with its own close button ends the simulator.
        close = None
        for node in walk(app):
            if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == "Close":
                close = node
        check(close is not None, "no Close button on the title line")
        close.queryAction().doAction(0)
        window.wait(20)
        check(wait_for(lambda: not simulators_under(demo_home), 10), "a simulator outlived the closed window")

        # Device Info and the trip report, opened at the start, read as a screen reader reads them;
        # then, killed, the window takes its simulator along.
        window = start("--page", "device-info", "--detail", "report")
        check(wait_for(lambda: simulators_under(demo_home) and os.path.lexists(
            os.path.join(demo_home, "tmp", "demo-logger")), 180), "the second demo started no simulator")
        app = wait_for(application, 180, 0.5)
        check(app is not None, "the second demo showed no window in the accessibility tree")

        lists = (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST)  # their cells hold no labels

        def device_info_values():
            """Each value label's name by the caption it is labelled by, once all are read."""
            values = {}
            for node in walk(app, not_into=lists):
                if node.getRole() != pyatspi.ROLE_LABEL:
                    continue
                for relation in node.getRelationSet():
                    if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
                        continue
                    for i in range(relation.getNTargets()):
                        caption = relation.getTarget(i).name
                        if caption in DEVICE_INFO_CAPTIONS:
                            values[caption] = node.name
            read = len(values) == len(DEVICE_INFO_CAPTIONS) and UNREAD not in values.values()
            return values if read else None

        values = wait_for(device_info_values, 60, 0.5)
        check(values is not None, "Device Info's values never reached the accessibility tree")
        check(values["Serial No:"] == SIMULATOR_SERIAL_NUMBER, f"Device Info's serial number reads {values}")
        check(values["HD Version:"] == SIMULATOR_HARDWARE_VERSION and
              values["SW Version:"] == SIMULATOR_SOFTWARE_VERSION, f"Device Info's versions read {values}")

        def sectors(caption):
            words = values[caption].split()
            return int(words[0]) if len(words) == 2 and words[0].isdigit() else None

        used, free, total = sectors("Used:"), sectors("Free:"), sectors("Total:")
        check(total == SIMULATOR_SECTORS and used is not None and free is not None and used + free == total and
              used > 0, f"Device Info's sector counts read {values}")

        def report_position():
            for node in walk(app, not_into=lists):
                if node.getRole() == pyatspi.ROLE_LABEL and node.description == "Frame position":
                    return node.name or None
            return None

        position = wait_for(report_position, 60, 0.5)
        check(position is not None and re.fullmatch(r"1/[1-9][0-9]*", position),
              f"the trip report's position reads {position!r}, not 1/N")
        print(f"read: {values}, report position {position}")
        window.send_signal(signal.SIGKILL)
        window.wait(10)
        check(wait_for(lambda: not simulators_under(demo_home), 10), "a simulator outlived the killed window")
        print("demo window test passed")
        return 0
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    finally:
        for window in windows:
            if window.poll() is None:
                window.kill()
                window.wait()
        for pid in simulators_under(demo_home):
            os.kill(pid, signal.SIGKILL)
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == INNER:
        sys.exit(inner(sys.argv[2]))
    sys.exit(outer(sys.argv[1]))
