#pragma once

// The tests of a folder are compiled a few sources at a time and linked into one program per
// folder, which runs the test its first argument names: each test source is parsed with the
// Qt headers its neighbours share instead of on its own. A test source does not change: its
// QTEST_MAIN (or QTEST_GUILESS_MAIN) registers the test under the name of its file instead of
// defining main(). Each CTest entry still runs one test in a process of its own.

#include <QTest>

namespace testkit {

using TestMain = int (*)(int argc, char *argv[]);

// Registers the main function of the test named name ("tst_foo"), which runs as the program
// called program ("module_tst_foo", the name its own executable had) so that what is named
// after the program (its settings, its log) stays its own.
bool registerGroupedTest(const char *name, const char *program, TestMain main);

// Runs the registered test that argv[1] names, with the arguments after it. A test that runs its
// own program again as a child (with a test function's name as its argument) runs the same test
// there: the name is handed down in the environment.
int runGroupedTest(int argc, char *argv[]);

} // namespace testkit

// Compiled into the batches of grouped tests only, where OCELLAN_GROUPED_TEST names the test
// source being included (tst_foo) and OCELLAN_GROUPED_PROGRAM its program ("module_tst_foo").
#define OCELLAN_GROUPED_CONCAT_(a, b) a##b
#define OCELLAN_GROUPED_CONCAT(a, b) OCELLAN_GROUPED_CONCAT_(a, b)
#define OCELLAN_GROUPED_STRING_(a) #a
#define OCELLAN_GROUPED_STRING(a) OCELLAN_GROUPED_STRING_(a)

// The body is Qt's own main for a test; only its name and its registration differ.
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                        \
    static int OCELLAN_GROUPED_CONCAT(ocellanTestMain_, OCELLAN_GROUPED_TEST)(                     \
        int argc, char *argv[])                                                                    \
    {                                                                                              \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    static const bool OCELLAN_GROUPED_CONCAT(ocellanTestRegistered_, OCELLAN_GROUPED_TEST)         \
        = testkit::registerGroupedTest(OCELLAN_GROUPED_STRING(OCELLAN_GROUPED_TEST),               \
            OCELLAN_GROUPED_PROGRAM,                                                               \
            &OCELLAN_GROUPED_CONCAT(ocellanTestMain_, OCELLAN_GROUPED_TEST));
