/*
 * Checks that views and split view items keep their state through encodeWithCoder, the keyed
 * archiver and unarchiver, and decoding, and that decoding bad or incomplete input ends in
 * defaults. The round trips pass the encoded dictionary through throughArchive(), so the values
 * must survive the archive format and not merely a QVariantMap in memory. The tests for bad input
 * skip the archive and hand their dictionaries straight to the decoder. A last test compares the
 * text description of a small widget tree line by line.
 */
#include "platform/keyedarchiver.h"
#include "platform/keyedunarchiver.h"
#include "platform/valuetypes.h"
#include "uikit/hierachyasstring.h"
#include "uikit/prioritysplitviewitem.h"
#include "uikit/recursivedescription.h"
#include "uikit/view.h"

#include <QLabel>
#include <QTest>

#include <limits>
#include <memory>

namespace {

// Sends the dictionary through the keyed archiver and back, as a file or a peer would; the
// failure text is empty when both directions worked.
QVariantMap throughArchive(const QVariantMap &coder, QString *failure)
{
    platform::Error error;
    const QByteArray data = platform::archivedData(coder, &error);
    // Empty data means archiving failed; unarchiving is then skipped, so the error still describes
    // the first failure.
    const QVariant root = data.isEmpty() ? QVariant() : platform::unarchivedObject(data, &error);
    // A root of any other type than a dictionary counts as a failure, including the invalid
    // QVariant left by a failed step.
    if (root.metaType().id() != QMetaType::QVariantMap)
        *failure = error.localizedDescription();
    // Yields an empty map after a failure, so callers check the failure text before they decode.
    return root.toMap();
}

class tst_Archiving : public QObject
{
    Q_OBJECT

private slots:
    void viewRoundTrip_data();
    void viewRoundTrip();
    void viewWritesColoursOnlyWhenSet();
    void viewMissingKeysReset();
    void splitViewItemRoundTrip_data();
    void splitViewItemRoundTrip();
    void splitViewItemBadValues_data();
    void splitViewItemBadValues();
    void subtreeDescription();
};

void tst_Archiving::viewRoundTrip_data()
{
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<bool>("opaque");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("border");

    // An invalid QColor stands for "no colour set", and must come back as invalid.
    QTest::newRow("plain") << false << false << QColor() << QColor();
    QTest::newRow("flags only") << true << true << QColor() << QColor();
    QTest::newRow("background only") << false << true << QColor(255, 0, 0) << QColor();
    QTest::newRow("border only") << true << false << QColor() << QColor(0, 0, 255);
    // QColor equality includes alpha, so losing the 128 on the way would fail the row.
    QTest::newRow("both colours, alpha")
        << true << false << QColor(10, 200, 30, 128) << QColor(Qt::white);
}

void tst_Archiving::viewRoundTrip()
{
    QFETCH(bool, flipped);
    QFETCH(bool, opaque);
    QFETCH(QColor, background);
    QFETCH(QColor, border);

    PZView original;
    original.setFlipped(flipped);
    original.setOpaque(opaque);
    original.setBackgroundColor(background);
    original.setBorderColor(border);
    QVariantMap coder;
    original.encodeWithCoder(&coder);

    // Decode into a view whose values all differ, so that every key must be applied.
    PZView decoded;
    decoded.setFlipped(!flipped);
    decoded.setOpaque(!opaque);
    // In rows without a colour the archive has no key for it, so these presets only disappear if
    // decoding clears a colour whose key is missing.
    decoded.setBackgroundColor(QColor(1, 2, 3));
    decoded.setBorderColor(QColor(4, 5, 6));
    QString failure;
    const QVariantMap archived = throughArchive(coder, &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    decoded.decodeWithCoder(archived);

    QCOMPARE(decoded.isFlipped(), flipped);
    QCOMPARE(decoded.isOpaque(), opaque);
    QCOMPARE(decoded.backgroundColor(), background);
    QCOMPARE(decoded.borderColor(), border);
}

void tst_Archiving::viewWritesColoursOnlyWhenSet()
{
    PZView view;
    QVariantMap coder;
    view.encodeWithCoder(&coder);
    // Both flags are written even for a fresh view, while unset colours leave no key at all.
    // QVariantMap keeps its keys sorted, so the expected order is alphabetical.
    QCOMPARE(coder.keys(), QStringList({ "PZIsFlippedKey", "PZOpaqueKey" }));

    view.setBorderColor(Qt::black);
    // Drops the entries of the first encoding, so that the checks below see only what the second
    // one wrote.
    coder.clear();
    view.encodeWithCoder(&coder);
    QVERIFY(coder.contains("PZBorderColorKey"));
    QVERIFY(!coder.contains("PZBackgroundColorKey"));
}

void tst_Archiving::viewMissingKeysReset()
{
    PZView view;
    view.setFlipped(true);
    view.setOpaque(true);
    view.setBackgroundColor(Qt::red);
    view.setBorderColor(Qt::blue);

    // Values of the wrong kind read as missing.
    view.decodeWithCoder({ { "PZIsFlippedKey", QStringLiteral("yes") },
        { "PZBackgroundColorKey", QStringLiteral("red") } });

    // The defaults are false for the flags and an invalid colour, not the values the view had
    // before decoding.
    QVERIFY(!view.isFlipped());
    QVERIFY(!view.isOpaque());
    QVERIFY(!view.backgroundColor().isValid());
    QVERIFY(!view.borderColor().isValid());
}

void tst_Archiving::splitViewItemRoundTrip_data()
{
    QTest::addColumn<qreal>("minLength");
    QTest::addColumn<qreal>("maxLength");
    QTest::addColumn<uint>("priorityIndex");
    QTest::addColumn<bool>("collapsible");

    QTest::newRow("zeros") << qreal(0) << qreal(0) << 0u << false;
    QTest::newRow("outline pane") << qreal(150) << qreal(400) << 0u << true;
    // Both fractions are exact in binary, so no rounding enters the comparison.
    QTest::newRow("fractions") << qreal(120.5) << qreal(10000.25) << 2u << false;
    // 4294967295 does not fit a signed 32-bit integer, so this row catches a priority narrowed to
    // int on the way.
    QTest::newRow("largest priority")
        << qreal(1) << qreal(2) << std::numeric_limits<uint>::max() << true;
}

void tst_Archiving::splitViewItemRoundTrip()
{
    QFETCH(qreal, minLength);
    QFETCH(qreal, maxLength);
    QFETCH(uint, priorityIndex);
    QFETCH(bool, collapsible);

    PZPrioritySplitViewItem original(minLength, maxLength, priorityIndex, collapsible);
    QVariantMap coder;
    original.encodeWithCoder(&coder);
    // The complete key list is compared, in the map's alphabetical order, so adding or renaming an
    // archived key fails here.
    QCOMPARE(
        coder.keys(), QStringList({ "collapsible", "maxLength", "minLength", "priorityIndex" }));

    QString failure;
    const QVariantMap archived = throughArchive(coder, &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // fromCoder() hands over a new item that the caller must delete, hence the unique_ptr.
    std::unique_ptr<PZPrioritySplitViewItem> decoded(PZPrioritySplitViewItem::fromCoder(archived));
    QCOMPARE(decoded->minLength(), minLength);
    QCOMPARE(decoded->maxLength(), maxLength);
    QCOMPARE(decoded->priorityIndex(), priorityIndex);
    QCOMPARE(decoded->isCollapsible(), collapsible);
}

void tst_Archiving::splitViewItemBadValues_data()
{
    QTest::addColumn<QVariantMap>("coder");
    QTest::addColumn<qreal>("minLength");
    QTest::addColumn<qreal>("maxLength");
    QTest::addColumn<uint>("priorityIndex");
    QTest::addColumn<bool>("collapsible");

    QTest::newRow("empty archive") << QVariantMap() << qreal(0) << qreal(0) << 0u << false;
    // QVariant itself would convert the string "10" to 10 and "3" to 3. Expecting zeros means the
    // decoder has to look at the stored type before it converts.
    QTest::newRow("wrong kinds") << QVariantMap(
        { { "minLength", QStringLiteral("10") }, { "maxLength", QVariantList { 1 } },
            { "priorityIndex", QStringLiteral("3") }, { "collapsible", QStringLiteral("true") } })
                                 << qreal(0) << qreal(0) << 0u << false;
    // NaN and infinity are genuine doubles, so a check of the type alone would let them through;
    // both must become 0.
    QTest::newRow("lengths not finite")
        << QVariantMap({ { "minLength", std::numeric_limits<double>::quiet_NaN() },
               { "maxLength", std::numeric_limits<double>::infinity() } })
        << qreal(0) << qreal(0) << 0u << false;
    // 1 shifted left by 40 is 1099511627776, whose low 32 bits are all zero. Plain truncation
    // would give priority 0, whereas the expected result is the largest unsigned value,
    // 4294967295.
    QTest::newRow("priority wider than unsigned saturates")
        << QVariantMap({ { "priorityIndex", qulonglong(1) << 40 } }) << qreal(0) << qreal(0)
        << std::numeric_limits<uint>::max() << false;
    QTest::newRow("priority as double")
        << QVariantMap({ { "priorityIndex", 3.0 } }) << qreal(0) << qreal(0) << 3u << false;
    // Numbers of another numeric type are accepted, unlike strings: int 20 and qlonglong 300 serve
    // as lengths, and int 1 as true.
    QTest::newRow("integer lengths and flag") << QVariantMap(
        { { "minLength", 20 }, { "maxLength", qlonglong(300) }, { "collapsible", 1 } })
                                              << qreal(20) << qreal(300) << 0u << true;
}

void tst_Archiving::splitViewItemBadValues()
{
    QFETCH(QVariantMap, coder);
    QFETCH(qreal, minLength);
    QFETCH(qreal, maxLength);
    QFETCH(uint, priorityIndex);
    QFETCH(bool, collapsible);

    // Decodes the row directly, so the decoder sees exactly the QVariant types written in the
    // table.
    std::unique_ptr<PZPrioritySplitViewItem> item(PZPrioritySplitViewItem::fromCoder(coder));
    QCOMPARE(item->minLength(), minLength);
    QCOMPARE(item->maxLength(), maxLength);
    QCOMPARE(item->priorityIndex(), priorityIndex);
    QCOMPARE(item->isCollapsible(), collapsible);
}

void tst_Archiving::subtreeDescription()
{
    PZView root;
    root.setObjectName(QStringLiteral("root"));
    root.setGeometry(0, 0, 200, 100);
    // Left without an object name, so its line is expected to go from the class name straight to
    // the geometry.
    auto *child = new PZView(&root);
    child->setGeometry(10, 10, 50, 40);
    auto *label = new QLabel(child);
    label->setObjectName(QStringLiteral("title"));
    label->setGeometry(1, 2, 30, 20);
    auto *hidden = new QLabel(&root);
    // Hidden explicitly, so showing the root later does not reveal it, and its line must end in
    // "hidden".
    hidden->hide();
    root.show();

    const QString description = PZRecursiveDescription(&root);
    const QStringList lines = description.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line for each of the four widgets, with the trailing empty part skipped.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[0].startsWith(QLatin1String("PZView 'root'")));
    // Each level indents by two spaces, and a child's own subtree comes before its next sibling:
    // the title label at depth two gets four spaces and precedes the hidden label. Positions are
    // relative to the parent, so that label reads 1, 2 although it lies at 11, 12 in the root.
    QVERIFY(lines[1].startsWith(QLatin1String("  PZView (10, 10, 50 x 40)")));
    QVERIFY(lines[2].startsWith(QLatin1String("    QLabel 'title' (1, 2, 30 x 20)")));
    QVERIFY(lines[3].startsWith(QLatin1String("  QLabel")));
    QVERIFY(lines[3].endsWith(QLatin1String("hidden")));
    QCOMPARE(PZHierachyAsString(&root), description);
    // A null view is accepted and gives an empty text.
    QCOMPARE(PZRecursiveDescription(nullptr), QString());
}

} // namespace

QTEST_MAIN(tst_Archiving)
#include "tst_archiving.moc"
