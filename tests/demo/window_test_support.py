"""What the window tests read through the accessibility tree share: running themselves again in a
private network namespace (their own single-instance lock) and a private D-Bus session, and walking
the tree."""
import shutil
import subprocess

SKIP = 77
INNER = "--inner"


def run_isolated(script, bin_dir):
    """Runs `script INNER bin_dir` isolated; SKIP (77) when Xvfb, D-Bus, AT-SPI or a namespace are missing."""
    for tool in ("Xvfb", "dbus-run-session", "unshare"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is missing")
            return SKIP
    if subprocess.run(["/usr/bin/python3", "-c", "import pyatspi"], capture_output=True).returncode != 0:
        print("skipped: python3-pyatspi is missing")
        return SKIP
    for namespace in (["unshare", "-n"], ["unshare", "-rn"]):
        if subprocess.run(namespace + ["true"], capture_output=True).returncode == 0:
            break
    else:
        print("skipped: no private network namespace (unshare -n)")
        return SKIP
    command = namespace + ["dbus-run-session", "--", "/usr/bin/python3", script, INNER, bin_dir]
    return subprocess.run(command, timeout=500).returncode


def walk(node, depth=0, not_into=()):
    """`node` and what it holds, without going into the nodes whose role is in `not_into`."""
    yield node
    if depth > 40 or node.getRole() in not_into:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1, not_into)
