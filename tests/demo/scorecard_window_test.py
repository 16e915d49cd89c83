#!/usr/bin/python3
"""The Scorecard page shows what `odrik-cli scorecard --csv` prints, read through the accessibility tree.

Trips of three drivers, written by the simulator and imported, ranked once by the command and once by
the window on the same dates: every row's cells must be the same, in the same order.

Usage: scorecard_window_test.py BIN_DIR. Needs Xvfb, dbus-run-session, at-spi2-core and python3-pyatspi;
it runs itself again inside a private network namespace (its own single-instance lock) and a private
D-Bus session. Exit 77 (skipped) when those are missing.
"""
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_test_support import INNER, run_isolated, walk  # noqa: E402


def outer(bin_dir):
    return run_isolated(os.path.abspath(__file__), bin_dir)


def trend_start(to):
    """The first day of the month 11 months before `to` (YYYY-MM-DD), as the page opens on it."""
    year, month = int(to[:4]), int(to[5:7])
    index = year * 12 + month - 1 - 11
    return f"{index // 12:04d}-{index % 12 + 1:02d}-01"


def inner(bin_dir):
    import pyatspi

    work = tempfile.mkdtemp(prefix="odrik-scorecard-test-")
    home = os.path.join(work, "home")
    display = f":{330 + os.getpid() % 10}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = {k: v for k, v in os.environ.items() if k not in ("ODRIK_HOME", "QT_QPA_PLATFORM")}
    env.update(HOME=work, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               LANG="C.UTF-8", LC_ALL="C.UTF-8")
    os.environ.update(DISPLAY=display)
    cli = [os.path.join(bin_dir, "odrik-cli"), "--home", home]
    window = None
    try:
        for seed, vehicle, driver in ((3, "Family car", "Anna"), (7, "Delivery van", "Ben"), (5, "Family car", "Carla")):
            trips = os.path.join(work, f"trips-{seed}.dat")
            subprocess.run([os.path.join(bin_dir, "odrik-logger-sim"), "write-trips", trips, "--trips", "12",
                            "--seed", str(seed)], check=True, stdout=subprocess.DEVNULL, env=env)
            subprocess.run(cli + ["import", trips, "--vehicle", vehicle, "--driver", driver], check=True,
                           stdout=subprocess.DEVNULL, env=env)
        listed = subprocess.run(cli + ["trips", "--csv"], check=True, capture_output=True, text=True, env=env).stdout
        days = sorted(row["Start"][:10] for row in csv.DictReader(io.StringIO(listed)))
        to = days[-1]
        printed = subprocess.run(cli + ["scorecard", "--from", trend_start(to), "--to", to, "--csv"], check=True,
                                 capture_output=True, text=True, env=env).stdout
        expected = list(csv.reader(io.StringIO(printed)))[1:]
        if len(expected) != 3:
            print(f"FAILED: the command ranked {len(expected)} drivers, not 3:\n{printed}")
            return 1

        window = subprocess.Popen([os.path.join(bin_dir, "odrik"), "--home", home, "--page", "scorecard",
                                   "--from", days[0], "--to", to], env=env)

        def scorecard_table():
            try:
                for app in pyatspi.Registry.getDesktop(0):
                    if app is None or app.name != "odrik":
                        continue
                    for node in walk(app):
                        if node.getRole() == pyatspi.ROLE_TABLE and node.name == "Scorecard":
                            return node
            except Exception:
                return None
            return None

        table = None
        end = time.monotonic() + 180
        while table is None and time.monotonic() < end:
            table = scorecard_table()
            if table is None or table.queryTable().nRows == 0:
                table = None
                time.sleep(0.5)
        if table is None:
            print("FAILED: no Scorecard list with rows in the accessibility tree")
            return 1
        cells = table.queryTable()
        shown = [[cells.getAccessibleAt(r, c).name for c in range(cells.nColumns)] for r in range(cells.nRows)]
        if shown != expected:
            print(f"FAILED: the page shows\n{shown}\nthe command printed\n{expected}")
            return 1
        print("scorecard window test passed: the page's rows are the command's")
        return 0
    finally:
        if window is not None and window.poll() is None:
            window.kill()
            window.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == INNER:
        sys.exit(inner(sys.argv[2]))
    sys.exit(outer(sys.argv[1]))
