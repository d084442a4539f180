#pragma once

#include <QTest>

// A long data-driven test can run as several CTest entries, each taking every n-th row: the
// entry sets OCELLAN_TEST_SHARD="i/n" (0 <= i < n) and the test's data function adds its rows
// through ShardedRows, which keeps those of the entry's shard. Without the variable, or with one
// that does not parse, every row runs, so that the executable run by hand tests everything.
//
//     testkit::ShardedRows rows;
//     rows.newRow("first") << 1 << QStringLiteral("one");
//
// Tables of a few rows each start at another row number (ShardedRows rows(2)), so that the
// first rows of every table do not all fall to the first shard. A test function without a table
// runs in one shard: inTestShard(n) holds in shard n % count.
namespace testkit {

bool inTestShard(qsizetype row);

class ShardedRows
{
public:
    // The table's first row counts as row `first`.
    explicit ShardedRows(qsizetype first = 0)
        : m_next(first)
    { }

    // Streams its values into the table's row, or drops them when the row is another shard's.
    class Row
    {
    public:
        explicit Row(QTestData *data)
            : m_data(data)
        { }
        template <typename T> Row &operator<<(const T &value)
        {
            if (m_data)
                *m_data << value;
            return *this;
        }

    private:
        QTestData *m_data;
    };

    Row newRow(const char *name)
    {
        return Row(inTestShard(m_next++) ? &QTest::newRow(name) : nullptr);
    }

private:
    qsizetype m_next;
};

} // namespace testkit
