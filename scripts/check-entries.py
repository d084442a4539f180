#!/usr/bin/env python3
"""Checks the one rule for entries from Qt into our code.

Where the event loop really enters (a perform of the run loop, a timer's work, dispatched work,
a serial queue's job, a D-Bus method slot) the work runs in `platform::guardedCall`, which
under the tests also catches a guarded call made within another. Everything else that Qt calls
(an event handler, an event filter, a signal's delivery) may run as often within our own
guarded work as from the event loop, since Qt sends events and emits signals at once: it runs
in `platform::isolatedCall`, and a signal reaches our code through `platform::connectEntry`.

So this check finds, in src/ and companion/core/:
- a `guardedCall` outside the entries listed below;
- a `connect` to a lambda outside src/platform/ (where connectEntry itself is made).

Usage: scripts/check-entries.py [--root DIR]
Prints one line per finding and exits 1 if there is any.
"""

import argparse
import pathlib
import re
import sys

# The files where the event loop enters our code, and why.
GUARDED_ENTRIES = {
    "src/platform/guardedcall.h": "the guarded call itself",
    "src/platform/guardedcall.cpp": "the guarded call itself",
    "src/platform/runloop.cpp": "a perform of the run loop",
    "src/platform/timer.cpp": "a timer's work",
    "src/platform/dispatch.cpp": "dispatched work and a serial queue's job",
    "src/app/singleinstance.cpp": "the application's D-Bus method slots",
}
SOURCES = ("src", "companion/core")
CONNECT_ALLOWED = "src/platform/"

GUARDED_CALL = re.compile(r"\bguardedCall\s*\(")
CONNECT = re.compile(r"(?<![\w.>])(?:QObject::)?connect\s*\(")
LAMBDA = re.compile(r"\[[^\[\]]*\]\s*(?:\([^()]*\)\s*)?(?:mutable\s*)?(?:->\s*[\w:<>*& ]+)?\{")


def blank_comments_and_strings(text):
    """The text with comments and string and character literals blanked, lines kept."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                         re.DOTALL)

    def blank(match):
        kept = match.group(0)
        if kept.startswith('"'):
            return '""'
        return re.sub(r"[^\n]", " ", kept)

    return pattern.sub(blank, text)


def arguments_at(text, start):
    """The text between the parenthesis that opens at `start` and the one that closes it."""
    depth = 0
    for index in range(start, len(text)):
        if text[index] == "(":
            depth += 1
        elif text[index] == ")":
            depth -= 1
            if depth == 0:
                return text[start + 1:index]
    return text[start + 1:]


def check_file(path, relative):
    text = blank_comments_and_strings(path.read_text(encoding="utf-8"))
    findings = []

    def line_of(offset):
        return text.count("\n", 0, offset) + 1

    if relative not in GUARDED_ENTRIES:
        for match in GUARDED_CALL.finditer(text):
            findings.append(f"{relative}:{line_of(match.start())}: guardedCall outside the "
                            "event loop's entries (use isolatedCall in an event handler or "
                            "filter; signals go through connectEntry)")
    if not relative.startswith(CONNECT_ALLOWED):
        for match in CONNECT.finditer(text):
            if LAMBDA.search(arguments_at(text, match.end() - 1)):
                findings.append(f"{relative}:{line_of(match.start())}: connect to a lambda "
                                "(use platform::connectEntry with a context object)")
    return findings


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parent.parent,
                        type=pathlib.Path)
    arguments = parser.parse_args()
    findings = []
    for folder in SOURCES:
        for path in sorted((arguments.root / folder).rglob("*")):
            if path.suffix in (".cpp", ".h"):
                relative = path.relative_to(arguments.root).as_posix()
                findings.extend(check_file(path, relative))
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
