#!/usr/bin/env python3
"""Runs scripts/check-layering.py on small trees made for each case: an include or a link
the table forbids fails the check, one it allows passes."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from checkertree import SCRIPTS, CheckerTreeTest  # noqa: E402


class CheckLayeringTest(CheckerTreeTest):
    CHECKER = SCRIPTS / "check-layering.py"

    def setUp(self):
        super().setUp()
        # A base, the object model on it, and a layout module over both.
        self.write("src/platform/value.h", "#pragma once\n")
        self.write("src/platform/CMakeLists.txt", "ocellan_module(platform DEPS Qt6::Core)\n")
        self.write("src/objectmodel/object.h", '#include "platform/value.h"\n')
        self.write("src/objectmodel/CMakeLists.txt",
                   "ocellan_module(objectmodel DEPS ocellan_platform Qt6::Core)\n")
        self.write("src/connection/server.h", '#include "platform/value.h"\n')
        self.write("src/connection/CMakeLists.txt",
                   "ocellan_module(connection DEPS ocellan_platform)\n")
        self.write("src/layout/builder.cpp",
                   '#include "layout/builder.h"\n#include "objectmodel/object.h"\n'
                   '#include "platform/value.h"\n#include <QWidget>\n')
        self.write("src/layout/builder.h", "#pragma once\n")
        self.write("src/layout/CMakeLists.txt",
                   "ocellan_module(layout DEPS ocellan_objectmodel\n    ocellan_platform)\n"
                   "# ocellan_connection in a comment links nothing\n")
        self.write("companion/core/client.cpp", '#include "platform/value.h"\n')
        self.write("companion/core/CMakeLists.txt",
                   "ocellan_module(companion_core DEPS ocellan_platform Qt6::Widgets)\n")

    def assertFails(self, *fragments):
        status, output = self.check()
        self.assertEqual(status, 1, output)
        for fragment in fragments:
            self.assertIn(fragment, output)

    def test_allowed_includes_and_exact_links_pass(self):
        status, output = self.check()
        self.assertEqual(status, 0, output)

    def test_include_outside_the_row_fails(self):
        # The layout sits above connection in build order, yet may not include it.
        self.write("src/layout/builder.h", '#pragma once\n#include "connection/server.h"\n')
        self.write("src/layout/CMakeLists.txt",
                   "ocellan_module(layout DEPS ocellan_connection ocellan_objectmodel "
                   "ocellan_platform)\n")
        self.assertFails('src/layout/builder.h:2: layout includes "connection/server.h" '
                         "of connection, which it may not")

    def test_base_including_the_object_model_fails(self):
        self.write("src/platform/value.h", '#pragma once\n#include "objectmodel/object.h"\n')
        self.assertFails("src/platform/value.h:2: platform includes")

    def test_companion_beyond_base_and_wire_fails(self):
        self.write("companion/core/client.cpp", '#include "objectmodel/object.h"\n')
        self.assertFails("companion/core/client.cpp:1: companion includes")

    def test_companion_folder_including_one_above_it_fails(self):
        # The session's folder may include the keys; the keys may not include the session.
        self.write("companion/core/keys/writes.h", "#pragma once\n")
        self.write("companion/core/link/session.cpp",
                   '#include "companion/core/keys/writes.h"\n#include "platform/value.h"\n')
        status, output = self.check()
        self.assertEqual(status, 0, output)
        self.write("companion/core/keys/writes.h",
                   '#pragma once\n#include "companion/core/link/session.h"\n')
        self.write("companion/core/link/session.h", "#pragma once\n")
        self.assertFails('companion/core/keys/writes.h:2: companion/keys includes '
                         '"companion/core/link/session.h" of companion/link, which it may not')

    def test_link_without_include_fails(self):
        self.write("src/objectmodel/CMakeLists.txt",
                   "ocellan_module(objectmodel DEPS ocellan_platform)\n"
                   "target_link_libraries(ocellan_objectmodel PRIVATE ocellan_wire)\n")
        self.assertFails("objectmodel links ocellan_wire but includes nothing of it")

    def test_include_without_link_fails(self):
        self.write("src/layout/CMakeLists.txt", "ocellan_module(layout DEPS ocellan_platform)\n")
        self.assertFails("layout includes objectmodel but does not link ocellan_objectmodel")

    def test_module_without_a_row_fails(self):
        self.write("src/gadgets/gadget.h", "#pragma once\n")
        self.assertFails("module 'gadgets' has no row in the layering table")


if __name__ == "__main__":
    unittest.main()
