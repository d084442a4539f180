#!/usr/bin/env python3
"""Checks that docs/architecture.md names only what the tree has.

Every file path the document cites in backticks (`src/app/appdelegate.cpp`, a module-relative
`platform/value.h`, a bare `attachtask.cpp`, a folder of the tree such as `tests/attach/`)
must exist, and every name of ours it cites (`PZFoo`, `PZFoo::bar`, `platform::Foo::Key::bar`)
must be an identifier in the code (comments do not count), so that a renamed or removed file or
class cannot stay on the map.

Usage: scripts/check-architecture.py [--root DIR] [--document FILE]
Prints one line per name that is not there and exits 1 if there is any.
"""

import argparse
import os
import pathlib
import re
import subprocess
import sys

CODE_SUFFIXES = {".h", ".cpp", ".c", ".mm"}
# Files the document may cite by path.
FILE_SUFFIXES = CODE_SUFFIXES | {".py", ".sh", ".md", ".qrc", ".txt", ".cmake", ".json",
                                 ".xml", ".svg", ".transcript"}
# Folders of the tree a cited folder may start with; other folders (build/, a framework the
# build makes) are outputs, not sources.
TREE_FOLDERS = {"src", "tests", "companion", "tools", "scripts", "docs", "bench", "fuzz",
                "cmake", ".ci"}
# Namespaces of ours whose qualified names are checked like class names.
NAMESPACES = {"platform", "wire", "testkit", "PZEditorConventions",
              "textbaseline", "properties", "mapping", "snapshot"}

SPAN = re.compile(r"`([^`\n]+)`")
PATH = re.compile(r"(?<![\w:/.@-])((?::/)?(?:\.?[\w.-]+/)+(?:[\w.-]+)?|[\w-]+(?:\.[\w-]+)*\.[a-z]+)"
                  r"(?![\w/])")
NAME = re.compile(r"(?<![\w:])((?:[A-Za-z_]\w*::)*PZ\w+(?:::\w+)*|(?:%s)(?:::\w+)+)"
                  % "|".join(sorted(NAMESPACES)))
IDENTIFIER = re.compile(r"[A-Za-z_]\w*")
LINE_COMMENT = re.compile(r"//.*")
BLOCK_COMMENT = re.compile(r"/\*.*?\*/", re.S)


def tree_files(root):
    """The repository's files, relative to the root: the ones git knows, or every file."""
    try:
        listed = subprocess.run(["git", "-C", str(root), "ls-files", "--cached", "--others",
                                 "--exclude-standard"], capture_output=True, text=True,
                                check=True).stdout.split("\n")
        return [name for name in listed if name]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for folder, subfolders, names in os.walk(root):
            subfolders[:] = [name for name in subfolders
                             if name != ".git" and not name.startswith("build")]
            for name in names:
                files.append(os.path.relpath(os.path.join(folder, name), root))
        return files


def code_identifiers(root, files):
    identifiers = set()
    for name in files:
        if pathlib.PurePath(name).suffix not in CODE_SUFFIXES:
            continue
        try:
            text = (root / name).read_text(errors="replace")
        except OSError:
            continue
        text = LINE_COMMENT.sub("", BLOCK_COMMENT.sub("", text))
        identifiers.update(IDENTIFIER.findall(text))
    return identifiers


def path_exists(cited, root, files, basenames, folders):
    """Whether a cited path names a file or folder of the tree; None when it is no path of
    the tree to check (an output, a resource, a command-line word)."""
    if cited.startswith(":/") or any(mark in cited for mark in "<>*…$"):
        return None
    relative = cited.rstrip("/")
    first = relative.split("/")[0]
    is_folder = cited.endswith("/")
    if not is_folder and pathlib.PurePath(relative).suffix not in FILE_SUFFIXES:
        if "/" not in relative or first not in TREE_FOLDERS | set(folders):
            return None
    if is_folder and first not in TREE_FOLDERS | set(folders):
        return None
    for candidate in (relative, "src/" + relative):
        if (root / candidate).exists():
            return True
    if "/" not in relative:
        return relative in basenames
    return False


def check(root, document):
    files = tree_files(root)
    basenames = {pathlib.PurePath(name).name for name in files}
    modules = {path.name for path in (root / "src").iterdir() if path.is_dir()} \
        if (root / "src").is_dir() else set()
    identifiers = code_identifiers(root, files)
    faults = []
    for number, line in enumerate(document.read_text().split("\n"), 1):
        # Paths are read in code spans only: prose has words with dots and slashes.
        for span in SPAN.findall(line):
            for cited in PATH.findall(span):
                if path_exists(cited, root, files, basenames, modules) is False:
                    faults.append(f"{document.name}:{number}: no file or folder {cited}")
        # Names anywhere; a file's name is not a class's, also where it reads like one.
        prose = SPAN.sub(lambda span: " " + PATH.sub(" ", span.group(1)) + " ", line)
        for cited in NAME.findall(PATH.sub(" ", prose)):
            missing = [part for part in cited.split("::") if part not in identifiers]
            if missing:
                faults.append(f"{document.name}:{number}: no {' or '.join(missing)} "
                              f"in the code (cited as {cited})")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parents[1])
    parser.add_argument("--document", type=pathlib.Path)
    arguments = parser.parse_args()
    root = arguments.root.resolve()
    document = arguments.document or root / "docs" / "architecture.md"
    faults = check(root, document)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
