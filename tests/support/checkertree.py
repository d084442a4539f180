"""A test case that runs a check of scripts/ on a small tree made for each case.

A subclass names its script in CHECKER and, in its setUp after this one's, writes the tree."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = pathlib.Path(__file__).resolve().parents[2] / "scripts"


class CheckerTreeTest(unittest.TestCase):
    CHECKER = None

    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.directory.name)

    def tearDown(self):
        self.directory.cleanup()

    def write(self, name, text):
        path = self.root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)

    def check(self):
        run = subprocess.run([sys.executable, str(self.CHECKER), "--root", str(self.root)],
                             capture_output=True, text=True)
        return run.returncode, run.stdout
