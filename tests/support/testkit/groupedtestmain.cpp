#include "support/testkit/groupedtests.h"

// The main function of a folder's program of grouped tests.
int main(int argc, char *argv[])
{
    return testkit::runGroupedTest(argc, argv);
}
