#!/usr/bin/env python3
"""Checks that every file-scope declaration of a test source sits in an anonymous namespace.

The tests of a folder are linked into one program, so two tests that each declare a class, a
function or a variable of the same name at file scope break the one-definition rule without a
word from the compiler or the linker: one of the two silently wins. Inside `namespace { ... }`
each test's names are its own.

At file scope a test source may hold only preprocessor lines, anonymous namespaces, named
namespaces' out-of-line definitions of qualified names (`void tst_Foo::bar()`), `using`
directives and namespace aliases, `Q_DECLARE_METATYPE`, the test macros (`QTEST_MAIN`) and a
test's own `main`.

Usage: scripts/check-test-scope.py [--root DIR] [FILE ...]
Prints one line per declaration outside an anonymous namespace and exits 1 if there is any.
"""

import argparse
import pathlib
import re
import sys

# Statements allowed at file scope, by their first words.
ALLOWED = re.compile(r"^(using\s|namespace\s+\w+\s*=|Q_DECLARE_METATYPE\s*\(|QTEST_\w*\s*\(|"
                     r"Q_IMPORT_PLUGIN\s*\(|int main\s*\()")
# An out-of-line definition of a member of a class declared in the file's anonymous namespace:
# its name is qualified (`Type tst_Foo::bar(`, `tst_Foo::tst_Foo(`).
QUALIFIED_DEFINITION = re.compile(r"^[^(=]*\b\w+(<[^>]*>)?::~?\w+\s*\(")


def strip(text):
    """The source without comments, string and character literals, and preprocessor lines."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A preprocessor line, with its continuations (whose line ends are kept, so that
            # lines keep their numbers).
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                else:
                    i += 1
            continue
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(" " + "\n" * text.count("\n", i, end))
            i = end
            continue
        raw = re.match(r'R"([^(\s]*)\(', text[i:i + 32])
        if raw:
            end = text.find(")" + raw.group(1) + '"', i)
            end = n if end < 0 else end + len(raw.group(1)) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
            continue
        # A digit separator (100'000) is no character literal.
        separator = c == "'" and 0 < i < n - 1 and text[i - 1].isdigit() and text[i + 1].isalnum()
        if c in "\"'" and not separator:
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        if c == "\n":
            at_line_start = True
        elif not c.isspace():
            at_line_start = False
        out.append(c)
        i += 1
    return "".join(out)


def file_scope_statements(code):
    """The statements at file scope, each with its line, outside any anonymous namespace.

    Braces nest; a `namespace {` opens a scope whose contents are the test's own. A statement is
    the text from the end of the last one (a ';' or a closed brace) to its first '{' or ';'."""
    statements = []
    stack = []  # per open brace: "anonymous", "namespace" or "other"
    start = 0
    line = 1
    start_line = 1
    for i, c in enumerate(code):
        if c == "\n":
            line += 1
        if c not in "{};":
            if not code[start:i].strip():
                start_line = line
            continue
        head = " ".join(code[start:i].split())
        at_file_scope = all(kind == "namespace" for kind in stack)
        if c == "{":
            if re.fullmatch(r"(inline\s+)?namespace", head):
                stack.append("anonymous")
            elif re.fullmatch(r"namespace\s+[\w:]+", head) or head == 'extern ""':
                stack.append("namespace")
            else:
                if at_file_scope and head:
                    statements.append((start_line, head))
                stack.append("other")
        elif c == "}":
            if stack:
                stack.pop()
        elif at_file_scope and head:
            statements.append((start_line, head))
        start = i + 1
    return statements


def offences(path):
    code = strip(path.read_text(encoding="utf-8", errors="replace"))
    found = []
    for line, head in file_scope_statements(code):
        if ALLOWED.match(head) or QUALIFIED_DEFINITION.match(head):
            continue
        found.append((line, head[:80]))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parent.parent,
                        type=pathlib.Path)
    parser.add_argument("files", nargs="*", type=pathlib.Path)
    arguments = parser.parse_args()
    files = arguments.files or sorted((arguments.root / "tests").glob("**/tst_*.cpp"))
    bad = 0
    for path in files:
        for line, head in offences(path):
            print(f"{path}:{line}: declared outside an anonymous namespace: {head}")
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
