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
- outside src/platform/ (where connectEntry itself is made), a `connect` to a lambda, or to a
  member that is neither a signal declared in a header of ours (the connection forwards one
  signal as another) nor a member of a Qt class (`&QObject::deleteLater`): either of those
  runs none of our code, while our own slot would be entered outside an isolated call.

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
# A lambda's introducer where an argument starts: a subscript follows a name or a bracket.
LAMBDA = re.compile(r"(?:^|[(,])\s*\[")
# A pointer to member, `&Class::member` (the class maybe qualified, `&platform::Timer::fire`).
MEMBER = re.compile(r"&\s*((?:\w+\s*::\s*)*\w+)\s*::\s*(\w+)")
QT_CLASS = re.compile(r"^Q[A-Z]")
# Skipped or blanked, leftmost first: a number (whose digit separators are no character
# literal), a line comment (with its continued lines), a block comment, a raw string, a string
# and a character literal.
LEXEMES = re.compile(r"""(?<![\w.])\.?\d(?:[\w.]|'(?=\w)|[eEpP][+-])*"""
                     r"|//(?:\\\n|[^\n])*"
                     r"|/\*.*?\*/"
                     r'|(?<!\w)(?:u8|[uUL])?R"([^(\s"\\]*)\(.*?\)\1"'
                     r'|"(?:\\.|[^"\\\n])*"'
                     r"|'(?:\\.|[^'\\\n])*'", re.DOTALL)
CLASS = re.compile(r"\b(?:class|struct)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{")
SIGNALS = re.compile(r"^\s*(?:signals|Q_SIGNALS)\s*:", re.MULTILINE)
SECTION_END = re.compile(r"^\s*(?:public|protected|private|signals|Q_SIGNALS)\b[^:\n]*:|^\s*\};",
                         re.MULTILINE)
DECLARED = re.compile(r"\b(\w+)\s*\(")


def blank_comments_and_strings(text):
    """The text with comments and string and character literals blanked, lines kept."""

    def blank(match):
        kept = match.group(0)
        if kept[0].isdigit() or kept[0] == ".":
            return kept
        if not kept.startswith(("/", "'")):
            return '""' + "\n" * kept.count("\n")
        return re.sub(r"[^\n]", " ", kept)

    return LEXEMES.sub(blank, text)


def declared_signals(text):
    """`Class::name` of each signal the (blanked) header declares."""
    found = set()
    for section in SIGNALS.finditer(text):
        # The class is the last one opened before the last Q_OBJECT above (a nested struct
        # may come between).
        marker = text.rfind("Q_OBJECT", 0, section.start())
        classes = list(CLASS.finditer(text, 0, max(marker, 0)))
        if not classes:
            continue
        end = SECTION_END.search(text, section.end())
        body = text[section.end():end.start() if end else len(text)]
        found.update(f"{classes[-1].group(1)}::{name}" for name in DECLARED.findall(body))
    return found


def top_level_arguments(arguments):
    """The arguments of a call, split at the commas outside brackets."""
    parts, depth, start = [], 0, 0
    for index, character in enumerate(arguments):
        if character in "([{":
            depth += 1
        elif character in ")]}":
            depth -= 1
        elif character == "," and depth == 0:
            parts.append(arguments[start:index])
            start = index + 1
    parts.append(arguments[start:])
    return parts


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


def check_file(text, relative, signals):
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
            arguments = arguments_at(text, match.end() - 1)
            if LAMBDA.search(arguments):
                findings.append(f"{relative}:{line_of(match.start())}: connect to a lambda "
                                "(use platform::connectEntry with a context object)")
                continue
            parts = top_level_arguments(arguments)
            member = MEMBER.search(parts[3]) if len(parts) > 3 else None
            if member is None:
                continue
            owner = re.sub(r"\s", "", member.group(1)).split("::")[-1]
            if QT_CLASS.match(owner) or f"{owner}::{member.group(2)}" in signals:
                continue
            findings.append(f"{relative}:{line_of(match.start())}: connect to "
                            f"{owner}::{member.group(2)}, which is no signal of ours nor Qt's "
                            "own member (use platform::connectEntry)")
    return findings


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parent.parent,
                        type=pathlib.Path)
    arguments = parser.parse_args()
    texts = {}
    for folder in SOURCES:
        for path in sorted((arguments.root / folder).rglob("*")):
            if path.suffix in (".cpp", ".h"):
                relative = path.relative_to(arguments.root).as_posix()
                texts[relative] = blank_comments_and_strings(path.read_text(encoding="utf-8"))
    signals = set()
    for relative, text in texts.items():
        if relative.endswith(".h"):
            signals |= declared_signals(text)
    findings = []
    for relative, text in texts.items():
        findings.extend(check_file(text, relative, signals))
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
