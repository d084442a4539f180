#pragma once

#include <QTest>

// A long data-driven test can run as several CTest entries, each taking every n-th row: the
// entry sets OCELLAN_TEST_SHARD="i/n" (0 <= i < n) and the test's data function adds its rows
// through ShardedRows, which keeps those of the entry's shard. Without the variable, or with one
// that does not parse, every row runs, so that the executable run by hand tests everything.
//
//     testkit::ShardedRows rows;
//     rows.newRow("first") << 1 << QStringLiteral("one");
namespace testkit {

bool inTestShard(qsizetype row);

class ShardedRows
{
public:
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
    qsizetype m_next = 0;
};

} // namespace testkit
