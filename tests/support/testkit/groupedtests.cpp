#include "support/testkit/groupedtests.h"

#include "connection/release.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace testkit {

namespace {

struct GroupedTest
{
    std::string program;
    TestMain main = nullptr;
};

// Filled while the program's static objects are constructed, before main() runs.
std::map<std::string, GroupedTest> &groupedTests()
{
    static std::map<std::string, GroupedTest> tests;
    return tests;
}

constexpr const char *testVariable = "OCELLAN_GROUPED_TEST";

} // namespace

bool registerGroupedTest(const char *name, const char *program, TestMain main)
{
    groupedTests()[name] = { program, main };
    return true;
}

int runGroupedTest(int argc, char *argv[])
{
    // The heap behaves as in the application.
    PZMergeFreedChunksAtOnce();
    const auto &tests = groupedTests();
    auto test = tests.end();
    if (argc > 1)
        test = tests.find(argv[1]);
    if (test != tests.end()) {
        qputenv(testVariable, argv[1]);
        // The test sees its program's name and the arguments after its own name.
        for (int index = 1; index + 1 < argc; ++index)
            argv[index] = argv[index + 1];
        --argc;
    } else if (qEnvironmentVariableIsSet(testVariable)) {
        test = tests.find(qgetenv(testVariable).toStdString());
    }
    if (test == tests.end()) {
        std::fprintf(stderr, "Usage: %s TEST [Qt Test arguments]\nTests:\n", argv[0]);
        for (const auto &[name, grouped] : tests)
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    QCoreApplication::setApplicationName(QString::fromStdString(test->second.program));
    return test->second.main(argc, argv);
}

} // namespace testkit
