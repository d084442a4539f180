#!/usr/bin/env python3
"""Checks the module layering against an explicit table of allowed dependencies.

Each module (src/<module>/, and companion/) may include its own headers and those of the
modules its row of ALLOWED names, and nothing else; tests/, tools/, bench/ and fuzz/ may include
anything. A folder under src/ that has no row is reported, so that a new module is placed in the
table on purpose.

Each src/<module>/CMakeLists.txt must also link (ocellan_<module> in ocellan_module DEPS or
target_link_libraries) exactly the modules its sources include: no more, no less.

Usage: scripts/check-layering.py [--root DIR] [FILE...]
(default: every tracked or new C++ file of the repository, and every module's CMakeLists.txt)
Prints one line per fault and exits 1 if there is any.
"""

import argparse
import pathlib
import re
import subprocess
import sys

# What each module may include besides itself. Rows name direct dependencies only: a module
# that needs what another one includes names it too.
ALLOWED = {
    "platform": set(),
    "wire": {"platform"},
    "objectmodel": {"platform"},
    "observation": {"objectmodel", "platform"},
    "connection": {"wire", "observation", "objectmodel", "platform"},
    "uikit": {"observation", "objectmodel", "platform"},
    "attach": {"uikit", "observation", "objectmodel", "platform"},
    "inspector": {"uikit", "observation", "objectmodel", "platform"},
    "editors": {"inspector", "uikit", "observation", "objectmodel", "platform"},
    "layout": {"editors", "inspector", "uikit", "observation", "objectmodel", "platform"},
    "app": {"platform", "wire", "objectmodel", "observation", "connection", "uikit", "attach",
            "inspector", "editors", "layout"},
    # Loaded into someone else's application: the base and the wire only.
    "companion": {"platform", "wire"},
}
# The companion's library is grouped by role (companion/core/<role>/); each role may include
# the base and the wire, and the roles its row names. The library's start-up and the sample
# may include any role.
COMPANION_ROLES = {
    "base": set(),
    "values": {"base"},
    "admission": {"base", "values"},
    "mapping": {"base"},
    "keys": {"base", "values", "admission", "mapping"},
    "tree": {"base", "mapping", "keys"},
    "display": {"base", "mapping"},
    "link": {"base", "values", "admission", "mapping", "keys", "tree", "display"},
}
for role, below in COMPANION_ROLES.items():
    ALLOWED[f"companion/{role}"] = {"platform", "wire"} | {f"companion/{b}" for b in below}
ALLOWED["companion"] |= {f"companion/{role}" for role in COMPANION_ROLES}
UNRESTRICTED = {"tests", "tools", "bench", "fuzz"}
SUFFIXES = {".cpp", ".h", ".hpp", ".cc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
LINK_CALL = re.compile(r'\b(ocellan_module|target_link_libraries)\s*\(([^)]*)\)', re.S)
LINKED_MODULE = re.compile(r'\bocellan_([a-z]+)\b')


def module_of(root, relative):
    """The module a repository-relative path belongs to, or None outside any."""
    parts = relative.parts
    if len(parts) >= 3 and parts[0] == "src":
        return parts[1]
    if len(parts) >= 4 and parts[:2] == ("companion", "core") and parts[2] in COMPANION_ROLES:
        return f"companion/{parts[2]}"
    if parts and (parts[0] == "companion" or parts[0] in UNRESTRICTED):
        return parts[0]
    return None


def included_module(root, including, target):
    """The module of an included file: resolved as the compiler would (the including file's
    folder, then src/, then the repository root), else named by its first folder."""
    for base in (including.parent, root / "src", root):
        candidate = (base / target).resolve()
        if candidate.is_file():
            try:
                return module_of(root, candidate.relative_to(root))
            except ValueError:
                return None
    first = target.split("/", 1)[0]
    if "/" in target and first in ALLOWED:
        return first
    return None


def allowed(module, target_module):
    if module in UNRESTRICTED or target_module is None or target_module == module:
        return True
    return target_module in ALLOWED.get(module, set())


def repository_files(root):
    """Every tracked or new file under src/ and companion/; every file there outside git."""
    listing = subprocess.run(
        ["git", "ls-files", "--cached", "--others", "--exclude-standard", "src", "companion"],
        cwd=root, capture_output=True, text=True)
    if listing.returncode != 0:
        return sorted(p for folder in ("src", "companion") for p in (root / folder).rglob("*"))
    return [root / line for line in listing.stdout.splitlines()]


def check_includes(root, files, included):
    """Faults of the files' includes; fills included[module] with the modules each includes."""
    problems = []
    for path in files:
        if path.suffix not in SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(root)
        module = module_of(root, relative)
        if module is None:
            continue
        if relative.parts[0] == "src" and module not in ALLOWED:
            problems.append(f"{relative}: module '{module}' has no row in the layering table "
                            "(scripts/check-layering.py)")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target_module = included_module(root, path, match.group(1))
            if target_module is not None and target_module != module:
                included.setdefault(module, set()).add(target_module)
            if not allowed(module, target_module):
                problems.append(f"{relative}:{number}: {module} includes "
                                f"\"{match.group(1)}\" of {target_module}, which it may not")
    return problems


def linked_modules(cmake_file, module):
    """The modules a module's CMakeLists.txt links, by their ocellan_<module> targets."""
    text = re.sub(r'#[^\n]*', '', cmake_file.read_text())
    linked = set()
    for call in LINK_CALL.finditer(text):
        arguments = call.group(2).split()
        if call.group(1) == "ocellan_module":
            arguments = arguments[1:]
        for argument in arguments:
            match = LINKED_MODULE.fullmatch(argument)
            if match and match.group(1) != module:
                linked.add(match.group(1))
    return linked


def module_link_files(root):
    """Each module's CMakeLists.txt that builds its library, with the module's name."""
    for cmake_file in sorted((root / "src").glob("*/CMakeLists.txt")):
        yield cmake_file.parent.name, cmake_file
    companion = root / "companion" / "core" / "CMakeLists.txt"
    if companion.is_file():
        yield "companion", companion


def check_links(root, included):
    problems = []
    for module, cmake_file in module_link_files(root):
        if module not in ALLOWED:
            continue
        linked = linked_modules(cmake_file, module)
        wanted = set().union(*(found for including, found in included.items()
                               if including.split("/")[0] == module))
        wanted = {name for name in wanted if name.split("/")[0] != module}
        relative = cmake_file.relative_to(root)
        for missing in sorted(wanted - linked):
            problems.append(f"{relative}: {module} includes {missing} but does not link "
                            f"ocellan_{missing}")
        for extra in sorted(linked - wanted):
            problems.append(f"{relative}: {module} links ocellan_{extra} but includes nothing "
                            "of it")
    return problems


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("files", nargs="*")
    options = parser.parse_args(arguments)
    root = options.root.resolve()

    included = {}
    if options.files:
        files = [pathlib.Path(a).resolve() for a in options.files]
        problems = check_includes(root, files, included)
    else:
        files = repository_files(root)
        problems = check_includes(root, files, included)
        problems += check_links(root, included)
    for problem in problems:
        print(f"check-layering: {problem}")
    if problems:
        print(f"check-layering: {len(problems)} layering faults; each module includes and "
              "links only the modules its row of the table in scripts/check-layering.py names",
              file=sys.stderr)
        return 1
    print(f"check-layering: {len(files)} files keep the module layering")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
