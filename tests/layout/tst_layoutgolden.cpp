// Every inspector of the golden files, built over a stub owner and dumped from the nodes,
// against the text transcribed from the layout tables; and the panes of the root with the order
// of their inspectors.
#include "inspector/tabbedinspector.h"
#include "layoutfixture.h"
#include "support/testkit/testpaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

class LayoutGoldenTest : public QObject
{
    Q_OBJECT

private slots:
    void inspectorMatchesGolden_data();
    void inspectorMatchesGolden();
    void paneOrderMatchesGolden();
};

void LayoutGoldenTest::inspectorMatchesGolden_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("expected");
    const QDir folder(testkit::sourcePath(QStringLiteral("tests/layout/golden")));
    const QStringList files = folder.entryList({ QStringLiteral("*.txt") }, QDir::Files);
    // Without files there would be no rows, and a wrong folder would go unnoticed.
    QVERIFY(!files.isEmpty());
    // The start of a block: for a line beginning "inspector 12 " the captured number is 12, the
    // entry to build.
    const QRegularExpression header(QStringLiteral("^inspector (\\d+) "));
    for (const QString &name : files) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        // Stays -1 until the first header, so text before it is ignored and a file without headers
        // adds no rows.
        int entry = -1;
        QStringList block;
        // Ends the block read so far and adds it as a row, its lines joined and closed by one
        // newline.
        auto flush = [&] {
            if (entry >= 0)
                QTest::addRow("%s %d", qPrintable(name), entry)
                    << entry << block.join(u'\n') + u'\n';
        };
        for (const QString &line : lines) {
            if (const auto match = header.match(line); match.hasMatch()) {
                flush();
                // Set after flush(), which still needs the number of the previous block.
                entry = match.captured(1).toInt();
                block.clear();
            }
            // The header itself is part of the block. Blank lines are dropped, so they may
            // separate blocks freely in the files.
            if (entry >= 0 && !line.isEmpty())
                block.append(line);
        }
        // The last block has no header after it to end it.
        flush();
    }
}

void LayoutGoldenTest::inspectorMatchesGolden()
{
    QFETCH(int, entry);
    QFETCH(QString, expected);
    PZStubLayoutOwner owner;
    const QString actual = dumpedInspector(entry, owner);
    // Compared by hand so that a failure lists the lines that differ, not two long texts.
    if (actual != expected)
        QFAIL(qPrintable(QStringLiteral("the dump differs from the golden:\n")
            + lineDifference(expected, actual)));
}

void LayoutGoldenTest::paneOrderMatchesGolden()
{
    QFile file(testkit::sourcePath(QStringLiteral("tests/layout/golden/pane-order.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString expected = QString::fromUtf8(file.readAll());
    PZStubLayoutOwner owner;
    PZLayoutRecord record;
    // The build fills the record, which the dump needs besides the nodes.
    const auto root = PZInspectorFactory::createTabbedInspector(&owner, &record);
    const PZLayoutDump dump(record);
    QStringList panes;
    // Table and tree are matched by index, so panes built in another order than the table's show
    // up as a difference.
    for (qsizetype index = 0; index < root->panes().size(); ++index)
        panes.append(dump.pane(
            int(index), PZInspectorFactory::panes()[size_t(index)], *root->panes()[index]));
    const QString actual = panes.join(u'\n');
    if (actual != expected)
        QFAIL(qPrintable(QStringLiteral("the dump differs from the golden:\n")
            + lineDifference(expected, actual)));
}

} // namespace

QTEST_MAIN(LayoutGoldenTest)
#include "tst_layoutgolden.moc"
