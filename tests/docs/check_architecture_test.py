#!/usr/bin/env python3
"""Runs scripts/check-architecture.py on small trees made for each case: a document that cites
a file or a name the tree lacks fails the check, one that cites only what is there passes."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-architecture.py"


class CheckArchitectureTest(unittest.TestCase):
    # A tree with one class, one namespace's class, a test and a script, and the document.
    FILES = {
        "src/app/appdelegate.h": "#pragma once\n// PZRetired was replaced.\n"
                                 "class PZAppDelegate\n{\n    void quit();\n};\n",
        "src/platform/value.h": "#pragma once\nnamespace platform {\nclass Value;\n}\n",
        "tests/app/tst_appdelegate.cpp": "int main() { return 0; }\n",
        "scripts/test.sh": "true\n",
    }

    def check(self, document):
        root = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        for name, text in {**self.FILES, "docs/architecture.md": document}.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        run = subprocess.run([sys.executable, str(CHECKER), "--root", str(root)],
                             capture_output=True, text=True)
        return run.returncode, run.stdout

    def assertFails(self, document, *fragments):
        status, output = self.check(document)
        self.assertEqual(status, 1, output)
        for fragment in fragments:
            self.assertIn(fragment, output)

    def test_what_the_tree_has_passes(self):
        status, output = self.check(
            "`PZAppDelegate` (`src/app/appdelegate.h`, module-relative `app/appdelegate.h`,\n"
            "bare `appdelegate.h`) quits with `PZAppDelegate::quit`; `platform::Value` in\n"
            "`platform/value.h`; tests in `tests/app/`; `scripts/test.sh --sanitize`;\n"
            "outputs and resources are not the tree's: `build/`, `:/images/PZFilter.svg`.\n")
        self.assertEqual(status, 0, output)

    def test_made_up_class_fails(self):
        self.assertFails("The delegate is a `PZMadeUpDelegate`.\n",
                         "architecture.md:1:", "PZMadeUpDelegate")

    def test_made_up_class_outside_code_spans_fails(self):
        self.assertFails("Slivers lay out with PZMadeUpLayout.\n", "PZMadeUpLayout")

    def test_class_named_only_in_a_comment_fails(self):
        self.assertFails("`PZRetired` does it.\n", "PZRetired")

    def test_made_up_member_and_namespace_name_fail(self):
        self.assertFails("`PZAppDelegate::launch` and `platform::Nothing`.\n",
                         "launch", "platform::Nothing")

    def test_made_up_paths_fail(self):
        self.assertFails("See `src/app/gone.cpp`, `inspector/baseline.h`, `missing.h` and\n"
                         "`tests/gone/`.\n",
                         "src/app/gone.cpp", "inspector/baseline.h", "missing.h", "tests/gone/")


if __name__ == "__main__":
    unittest.main()
