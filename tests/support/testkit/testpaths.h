#pragma once

#include <QString>

// Where the tests find their fixtures and the programs the build made. The folders are compiled
// into one file of the test kit only, so that the compiler cache shares every other test object
// between checkouts in different folders.
namespace testkit {

// A path under the source tree, such as "tests/connection/fixtures/peer-window.json".
QString sourcePath(const QString &relative);
// A path under the build tree, such as "companion/ocellan-sample".
QString binaryPath(const QString &relative);

} // namespace testkit
