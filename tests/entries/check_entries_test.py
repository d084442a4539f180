#!/usr/bin/env python3
"""Runs scripts/check-entries.py on small trees made for each case: an entry from Qt in a form
the rule forbids fails the check, one it allows passes, wherever the rule reaches."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from checkertree import SCRIPTS, CheckerTreeTest  # noqa: E402

# A header of ours that declares a signal, and a file that connects in every allowed form.
HEADER = """#pragma once
#include <QObject>
class Relay : public QObject
{
    Q_OBJECT
public:
    struct Names
    {
        static constexpr int count = 1;
    };
    void react();

signals:
    void changed(int value);

private:
    void hidden();
};
"""
ALLOWED = """#include "relay.h"
void Relay::react()
{
    platform::connectEntry("relay", source, &QTimer::timeout, this, &Relay::react);
    connect(source, &QTimer::timeout, this, &Relay::changed);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    connect(slider, &QSlider::valueChanged, this, items[0], Qt::QueuedConnection);
}
"""


class CheckEntriesTest(CheckerTreeTest):
    CHECKER = SCRIPTS / "check-entries.py"

    def setUp(self):
        super().setUp()
        for folder in ("src/app", "companion/core"):
            self.write(f"{folder}/relay.h", HEADER)
            self.write(f"{folder}/relay.cpp", ALLOWED)
        self.write("src/platform/timer.cpp", "void fire() { guardedCall(\"timer\", work); }\n")
        self.write("src/platform/connectentry.h",
                   "void make() { QObject::connect(a, &A::b, c, [](int v) { use(v); }); }\n")

    def assertPasses(self):
        status, output = self.check()
        self.assertEqual(status, 0, output)

    def assertFinds(self, *findings):
        status, output = self.check()
        self.assertEqual(status, 1, output)
        self.assertEqual(sorted(output.splitlines()), sorted(findings))

    def test_allowed_forms_pass(self):
        self.assertPasses()

    def test_words_in_comments_and_literals_pass(self):
        # Each line names a forbidden form where the compiler sees no code.
        cases = {
            "digit separators before a comment with an apostrophe":
                "int v = 10'000; // the queue's guardedCall( runs it\n"
                "int w = 4'096; // it's no connect(a, &A::b, [] {}) either\n",
            "a line comment continued on the next line":
                "// a comment that goes on \\\n   guardedCall(\n",
            "a block comment": "/* guardedCall( and connect(a, &A::b, [] {}) */\n",
            "a string": 'const char *text = "guardedCall(";\n',
            "a raw string with quotes and lines":
                'const char *text = R"x(say "hi"\nguardedCall(\n)x";\n',
            "a character literal with a prefix": "char8_t c = u8'g'; // it's guardedCall(\n",
            "a character literal of a quote": "char c = '\"'; // \"guardedCall(\n",
        }
        for name, text in cases.items():
            with self.subTest(name):
                self.write("src/app/words.cpp", text)
                self.assertPasses()

    def test_forbidden_forms_fail_in_each_folder(self):
        lambda_found = "connect to a lambda (use platform::connectEntry with a context object)"
        slot_found = ("connect to Relay::react, which is no signal of ours nor Qt's own member "
                      "(use platform::connectEntry)")
        guarded_found = ("guardedCall outside the event loop's entries (use isolatedCall in an "
                         "event handler or filter; signals go through connectEntry)")
        cases = {
            "a guarded call": ("guardedCall(\"here\", work);", guarded_found),
            "a lambda without parameters": ("connect(a, &A::b, [this] { go(); });", lambda_found),
            "a lambda with parameters": ("connect(a, &A::b, [](int v) { use(v); });",
                                         lambda_found),
            "a lambda with a context": ("QObject::connect(a, &A::b, this, [this](int v) { v; });",
                                        lambda_found),
            "a lambda whose parameter has parentheses":
                ("connect(a, &A::b, [](const std::function<void()> &f) { f(); });",
                 lambda_found),
            "a noexcept lambda": ("connect(a, &A::b, [](int v) noexcept { use(v); });",
                                  lambda_found),
            "a lambda with a return type":
                ("connect(a, &A::b, [](int v) -> decltype(v) { return v; });", lambda_found),
            "a template lambda": ("connect(a, &A::b, []<typename T>(T v) { use(v); });",
                                  lambda_found),
            "a lambda on its own lines": ("connect(a, &A::b, this,\n    [this](int v) {\n"
                                          "        use(v);\n    });", lambda_found),
            "a member slot of ours": ("connect(a, &A::b, this, &Relay::react);", slot_found),
            "a member slot, qualified and overloaded":
                ("connect(a, &A::b, this, qOverload<>(&ns::Relay::react));", slot_found),
        }
        for folder in ("src/app", "companion/core"):
            for name, (code, finding) in cases.items():
                with self.subTest(folder=folder, case=name):
                    self.write(f"{folder}/entry.cpp", f"void f()\n{{\n    {code}\n}}\n")
                    self.assertFinds(f"{folder}/entry.cpp:3: {finding}")
            (self.root / folder / "entry.cpp").unlink()

    def test_a_signal_of_another_class_is_a_slot(self):
        # Relay's signal named under a class that does not declare it is not known as one.
        self.write("src/app/entry.cpp",
                   "void f()\n{\n    connect(a, &A::b, this, &Other::changed);\n}\n")
        self.assertFinds("src/app/entry.cpp:3: connect to Other::changed, which is no signal "
                         "of ours nor Qt's own member (use platform::connectEntry)")


if __name__ == "__main__":
    unittest.main()
