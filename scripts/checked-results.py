#!/usr/bin/env python3
"""Writes a clang-tidy configuration: the tree's .clang-tidy with every function of the program's own
headers marked [[nodiscard]] added to bugprone-unused-return-value's list (that check takes exact
qualified names only). The mark in the header stays the one place that says a result must be used.

    scripts/checked-results.py OUTPUT    writes the configuration to OUTPUT
    scripts/checked-results.py --list    prints the qualified names, one a line
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
OPTION = "bugprone-unused-return-value.CheckedFunctions"

SCOPE = re.compile(r"^\s*(?:template\s*<.*>\s*)?(namespace|class|struct)\b\s*([A-Za-z_][\w:]*)?")
NODISCARD = re.compile(r"\[\[nodiscard\]\].*?([A-Za-z_]\w*)\s*\(")


def code_of(line):
    """The line without its comment and the insides of its literals, so braces count true."""
    line = re.sub(r'"(?:\\.|[^"\\])*"', '""', line)
    line = re.sub(r"'(?:\\.|[^'\\])*'", "''", line)
    return line.split("//", 1)[0]


def nodiscard_names(path):
    names = []
    scopes = []  # one entry per open brace: the name it adds to a qualified name, or None
    pending = None  # the namespace or class whose opening brace is still to come
    for raw in path.read_text(encoding="utf-8").splitlines():
        line = code_of(raw)
        match = NODISCARD.search(line)
        if match:
            names.append("::" + "::".join([name for name in scopes if name] + [match.group(1)]))
        head = SCOPE.match(line)
        if head:
            pending = head.group(2)
        for char in line:
            if char == "{":
                scopes.append(pending)
                pending = None
            elif char == "}" and scopes:
                scopes.pop()
        if line.rstrip().endswith(";"):
            pending = None  # a declaration only, such as "class Reporter;"
    return names


def all_names():
    files = subprocess.run(["git", "ls-files", "src/*.h", "tools/*.h"], cwd=ROOT, check=True,
                           capture_output=True, text=True).stdout.split()
    names = set()
    for name in files:
        names.update(nodiscard_names(ROOT / name))
    return sorted(names)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    names = all_names()
    if sys.argv[1] == "--list":
        print("\n".join(names))
        return
    config = (ROOT / ".clang-tidy").read_text(encoding="utf-8").splitlines()
    for index, line in enumerate(config):
        if line.strip() == f"- key: {OPTION}":
            # A folded value (">-") starts on the line after its key's "value:".
            value = index + 2 if config[index + 1].rstrip().endswith(">-") else index + 1
            config[value] = config[value].rstrip() + "".join(";" + name for name in names)
            break
    else:
        sys.exit(f"checked-results: .clang-tidy has no {OPTION}")
    pathlib.Path(sys.argv[1]).write_text("\n".join(config) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
