/*
 * Puts a relative path behind the source or build folder compiled in, without checking that it
 * exists.
 */
#include "support/testkit/testpaths.h"

namespace testkit {

QString sourcePath(const QString &relative)
{
    return QStringLiteral(OCELLAN_SOURCE_DIR "/") + relative;
}

QString binaryPath(const QString &relative)
{
    return QStringLiteral(OCELLAN_BINARY_DIR "/") + relative;
}

} // namespace testkit
