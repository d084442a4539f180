#!/usr/bin/env python3
"""Checks the module layering: a module includes only itself and the modules below it.

Order, lowest first: platform < wire < observation < connection < uikit < attach < inspector <
editors < layout < app (src/<module>/). The companion (companion/) includes only platform and
wire, since it is loaded into someone else's application. tests/, tools/, bench/ and fuzz/ may
include anything. A folder under src/ that is not in the order is reported, so that a new
module is placed in it on purpose.

Usage: scripts/check-layering.py [FILE...]   (default: every tracked or new C++ file)
Prints one line per upward include and exits 1 if there is any.
"""

import pathlib
import re
import subprocess
import sys

ORDER = ["platform", "wire", "observation", "connection", "uikit", "attach", "inspector",
         "editors", "layout", "app"]
RANK = {name: rank for rank, name in enumerate(ORDER)}
COMPANION_MAY_INCLUDE = {"platform", "wire", "companion"}
# Modules whose dependencies are listed explicitly: they include only these, whatever the order
# would allow (the layout needs neither the wire nor the connection).
MAY_INCLUDE = {
    "layout": {"editors", "inspector", "uikit", "observation", "objectmodel", "platform"},
}
UNRESTRICTED = {"tests", "tools", "bench", "fuzz"}
SUFFIXES = {".cpp", ".h", ".hpp", ".cc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')

ROOT = pathlib.Path(__file__).resolve().parent.parent


def module_of(relative):
    """The module a repository-relative path belongs to, or None outside any."""
    parts = relative.parts
    if len(parts) >= 3 and parts[0] == "src":
        return parts[1]
    if parts and (parts[0] == "companion" or parts[0] in UNRESTRICTED):
        return parts[0]
    return None


def included_module(including, target):
    """The module of an included file: resolved as the compiler would (the including file's
    folder, then src/, then the repository root), else named by its first folder."""
    for base in (including.parent, ROOT / "src", ROOT):
        candidate = (base / target).resolve()
        if candidate.is_file():
            try:
                return module_of(candidate.relative_to(ROOT))
            except ValueError:
                return None
    first = target.split("/", 1)[0]
    if "/" in target and (first in RANK or first == "companion"):
        return first
    return None


def allowed(module, target_module):
    if module in UNRESTRICTED or target_module is None or target_module == module:
        return True
    if module == "companion":
        return target_module in COMPANION_MAY_INCLUDE
    if module in MAY_INCLUDE:
        return target_module in MAY_INCLUDE[module]
    if target_module not in RANK:
        return False
    return RANK[target_module] < RANK[module]


def tracked_files():
    listing = subprocess.run(
        ["git", "ls-files", "--cached", "--others", "--exclude-standard", "src", "companion"],
        cwd=ROOT, check=True, capture_output=True, text=True).stdout
    return [ROOT / line for line in listing.splitlines()]


def main(arguments):
    files = [pathlib.Path(a).resolve() for a in arguments] if arguments else tracked_files()
    problems = []
    for path in files:
        if path.suffix not in SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(ROOT)
        module = module_of(relative)
        if module is None:
            continue
        if relative.parts[0] == "src" and module not in RANK:
            problems.append(f"{relative}: module '{module}' is not in the layering order "
                            "(scripts/check-layering.py)")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target_module = included_module(path, match.group(1))
            if not allowed(module, target_module):
                problems.append(f"{relative}:{number}: {module} includes "
                                f"\"{match.group(1)}\" of {target_module}, which it may not")
    for problem in problems:
        print(f"check-layering: {problem}")
    if problems:
        print(f"check-layering: {len(problems)} layering faults; a module includes only itself "
              f"and the modules below it ({' < '.join(ORDER)}; companion: platform, wire)",
              file=sys.stderr)
        return 1
    print(f"check-layering: {len(files)} files keep the module layering")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
