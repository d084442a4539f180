/*
 * Decides from an "index/count" environment variable whether a row belongs to this run.
 */
#include "support/testkit/testshard.h"

#include <QByteArray>
#include <QList>

namespace testkit {

bool inTestShard(qsizetype row)
{
    const QList<QByteArray> parts = qgetenv("OCELLAN_TEST_SHARD").split('/');
    bool indexRead = false;
    bool countRead = false;
    const qsizetype index = parts.size() == 2 ? parts[0].toLongLong(&indexRead) : 0;
    const qsizetype count = parts.size() == 2 ? parts[1].toLongLong(&countRead) : 0;
    // An unset variable splits into one empty part, so both flags stay false.
    if (!indexRead || !countRead || count <= 0 || index < 0 || index >= count)
        return true;
    // With "1/3", rows 1, 4 and 7 run.
    return row % count == index;
}

} // namespace testkit
