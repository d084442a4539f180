/*
 * Checks an editor that shows the rectangles of a selection as four fields, x, y, width and
 * height, with x and y read at a chosen anchor point. A test builds a Fixture, which puts one item
 * per rectangle into an owner and binds the editor to the selection by key paths. It then sets the
 * anchor, a field or the selection and compares what the editor shows with what the items hold.
 * The items' flipped state decides whether the top edge is the smallest or the largest y.
 */
#include "editedowner.h"
#include "geometryvalue.h"
#include "inspector/editorfixture.h"

#include "editors/inspectorboundsproperty.h"
#include "editors/originselectionview.h"
#include "inspector/inspectornumberproperty.h"
#include "platform/value.h"

#include <QTest>

using platform::Rect;

namespace {

QVariant rect(double x, double y, double width, double height)
{
    return QVariant::fromValue(Rect { { x, y }, { width, height } });
}

// The owner is declared first because the editor takes its address and the window its undo
// manager. Destruction runs in reverse, so the window goes before the owner.
struct Fixture
{
    Fixture(const QVariantList &values, const QVariant &flipped)
        : owner(values)
        , editor(new PZInspectorBoundsProperty(&owner))
    {
        // The flipped state is set before the key paths are bound, so the editor's first reading
        // already sees it.
        for (EditedItem *item : owner.all())
            item->setInFlipped(flipped);
        editor->setKeyPath(QStringLiteral("items.selection.value"));
        editor->setFlippedKeyPath(QStringLiteral("items.selection.inFlipped"));
        window = std::make_unique<EditorHost>(editor, &owner.undo());
    }
    QVariantList shown() const
    {
        return { editor->originX(), editor->originY(), editor->sizeWidth(), editor->sizeHeight() };
    }

    EditedOwner owner;
    PZInspectorBoundsProperty *editor;
    std::unique_ptr<EditorHost> window;
};

const QVariant many = platform::multipleValuesMarker();

class BoundsPropertyTest : public QObject
{
    Q_OBJECT

private slots:
    void shownValues_data()
    {
        QTest::addColumn<QVariantList>("rects");
        QTest::addColumn<bool>("flipped");
        // The anchors used in the rows count a grid in threes from the top left: 0 top left, 2 top
        // right, 4 centre, 6 bottom left, 8 bottom right.
        QTest::addColumn<quint64>("anchor");
        QTest::addColumn<QVariantList>("shown");
        const QVariant view = rect(10, 20, 100, 50);
        QTest::newRow("flipped, top left")
            << QVariantList { view } << true << quint64(0) << QVariantList { 10, 20, 100, 50 };
        // The far corner is x 10 + 100 = 110 and y 20 + 50 = 70; the size does not depend on the
        // anchor.
        QTest::newRow("flipped, bottom right")
            << QVariantList { view } << true << quint64(8) << QVariantList { 110, 70, 100, 50 };
        // Unflipped, y grows upwards, so the top edge is 20 + 50 = 70.
        QTest::newRow("unflipped, top left is the maximum y")
            << QVariantList { view } << false << quint64(0) << QVariantList { 10, 70, 100, 50 };
        QTest::newRow("unflipped, bottom left")
            << QVariantList { view } << false << quint64(6) << QVariantList { 10, 20, 100, 50 };
        // Fields are merged one by one: y 20 and width 100 agree, while x (10, 30) and height (50,
        // 60) do not.
        QTest::newRow("two views, flipped") << QVariantList { view, rect(30, 20, 100, 60) } << true
                                            << quint64(0) << QVariantList { many, 20, 100, many };
        // One missing rectangle turns all four fields into the marker; it is not read as zeros
        // here.
        QTest::newRow("a view without a rectangle") << QVariantList { view,
            QVariant() } << true << quint64(0) << QVariantList { many, many, many, many };
    }
    void shownValues()
    {
        QFETCH(QVariantList, rects);
        QFETCH(bool, flipped);
        QFETCH(quint64, anchor);
        QFETCH(QVariantList, shown);
        Fixture fixture(rects, flipped);
        fixture.editor->setAnchor(anchor);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(platform::isEqual(fixture.shown().at(i), shown.at(i)),
                qPrintable(QStringLiteral("field %1: %2")
                               .arg(i)
                               .arg(platform::describe(fixture.shown().at(i)))));
    }

    void fieldWrites_data()
    {
        QTest::addColumn<QVariantList>("rects");
        QTest::addColumn<bool>("flipped");
        QTest::addColumn<quint64>("anchor");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<QVariantList>("written");
        const QVariant view = rect(10, 20, 100, 50);
        // The centre x, 10 + 50 = 60, stays put, so the left edge becomes 60 - 30 = 30.
        QTest::newRow("width about the centre")
            << QVariantList { view } << true << quint64(4) << QStringLiteral("sizeWidth") << 60.0
            << QVariantList { rect(30, 20, 60, 50) };
        // The right edge stays at 110, so the left edge becomes 110 - 60 = 50.
        QTest::newRow("width about the right edge")
            << QVariantList { view } << true << quint64(2) << QStringLiteral("sizeWidth") << 60.0
            << QVariantList { rect(50, 20, 60, 50) };
        // The x written is that of the right edge, so the left edge lands at 0 - 100 = -100.
        QTest::newRow("x of the right edge")
            << QVariantList { view } << true << quint64(2) << QStringLiteral("originX") << 0.0
            << QVariantList { rect(-100, 20, 100, 50) };
        // The top as seen is y 70 and must stay, so the stored y becomes 70 - 80 = -10.
        QTest::newRow("height keeps the top as seen, unflipped")
            << QVariantList { view } << false << quint64(0) << QStringLiteral("sizeHeight") << 80.0
            << QVariantList { rect(10, -10, 100, 80) };
        // The stored y is the bottom edge: 100 - 50 = 50.
        QTest::newRow("y of the top as seen, unflipped")
            << QVariantList { view } << false << quint64(0) << QStringLiteral("originY") << 100.0
            << QVariantList { rect(10, 50, 100, 50) };
        QTest::newRow("each view from its own rectangle")
            << QVariantList { view, rect(30, 40, 20, 60) } << true << quint64(0)
            << QStringLiteral("originX") << 0.0
            << QVariantList { rect(0, 20, 100, 50), rect(0, 40, 20, 60) };
        // When writing, unlike when showing, an absent rectangle counts as all zeros, and the new
        // width is put into that.
        QTest::newRow("a missing rectangle starts from zero")
            << QVariantList { view, QVariant() } << true << quint64(0)
            << QStringLiteral("sizeWidth") << 60.0
            << QVariantList { rect(10, 20, 60, 50), rect(0, 0, 60, 0) };
        // 16777217 is 2^24 + 1, which a float cannot hold; it rounds to 16777216.
        QTest::newRow("single precision")
            << QVariantList { view } << true << quint64(0) << QStringLiteral("originX")
            << 16777217.0 << QVariantList { rect(16777216, 20, 100, 50) };
    }
    void fieldWrites()
    {
        QFETCH(QVariantList, rects);
        QFETCH(bool, flipped);
        QFETCH(quint64, anchor);
        QFETCH(QString, field);
        QFETCH(double, value);
        QFETCH(QVariantList, written);
        Fixture fixture(rects, flipped);
        fixture.editor->setAnchor(anchor);
        // A name that is not a declared property would only create a dynamic one, leaving the
        // rectangles unchanged and failing the comparison.
        fixture.editor->setProperty(field.toLatin1(), value);
        QCOMPARE(fixture.owner.values(), written);
    }

    void typingIntoAFieldWritesEveryObject()
    {
        Fixture fixture({ rect(10, 20, 100, 50), rect(30, 40, 20, 60) }, true);
        fixture.editor->setAnchor(PZOriginAnchorMiddleCenter);
        auto *width = qobject_cast<PZInspectorNumberProperty *>(fixture.editor->fields().at(2));
        QVERIFY(width);
        // The field may become enabled only after events are processed, so the check retries
        // before any key is sent.
        QTRY_VERIFY(width->textField()->isEnabled());
        QTest::keyClicks(width->textField(), QStringLiteral("60"));
        width->commitText();
        // Each rectangle keeps its own centre: 60 - 30 = 30 for the first, 40 - 30 = 10 for the
        // second.
        QCOMPARE(
            fixture.owner.values(), (QVariantList { rect(30, 20, 60, 50), rect(10, 40, 60, 60) }));
        QCOMPARE(fixture.owner.undo().undoActionName(), QStringLiteral("Change Width"));
    }

    void unchangedRectanglesAreNotWritten()
    {
        Fixture fixture({ rect(-100, 20, 100, 50), rect(10, 20, 100, 50) }, true);
        fixture.editor->setAnchor(PZOriginAnchorTopRight);
        // The first right edge is already at -100 + 100 = 0, so that item gets no write; the
        // second moves from 110 and gets one.
        fixture.editor->setOriginX(0.0);
        QCOMPARE(fixture.owner.item(0)->writes, 0);
        QCOMPARE(fixture.owner.item(1)->writes, 1);
    }

    void markerIsNeverWritten()
    {
        Fixture fixture({ rect(10, 20, 100, 50), rect(30, 20, 100, 60) }, true);
        // A null value is written as height 0, while the marker is ignored, so the count stays at
        // one.
        fixture.editor->setSizeHeight(QVariant());
        fixture.editor->setSizeHeight(platform::multipleValuesMarker());
        QCOMPARE(fixture.owner.item(0)->writes, 1);
        QCOMPARE(fixture.owner.item(0)->value(), rect(10, 20, 100, 0));
    }

    void pickerChangesTheAnchor()
    {
        Fixture fixture({ rect(10, 20, 100, 50) }, true);
        PZOriginSelectionView *picker = fixture.editor->originSelectionView();
        // The click falls in the bottom right part of the picker. Choosing an anchor changes what
        // x and y show, not the stored rectangle.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(65, 65));
        QCOMPARE(fixture.editor->anchor(), quint64(PZOriginAnchorBottomRight));
        QCOMPARE(picker->anchor(), quint64(PZOriginAnchorBottomRight));
        QCOMPARE(fixture.shown(), (QVariantList { 110.0, 70.0, 100.0, 50.0 }));
        QCOMPARE(fixture.owner.item(0)->writes, 0);
    }

    void disagreeingFlippedStatesDisable()
    {
        Fixture fixture({ rect(10, 20, 100, 50), rect(10, 20, 100, 50) }, true);
        QVERIFY(fixture.editor->isInternalEnabled());
        // The state changes after binding, so the editor has to follow it and disable itself while
        // the items disagree.
        fixture.owner.item(1)->setInFlipped(false);
        QVERIFY(!fixture.editor->isInternalEnabled());
        QVERIFY(!fixture.editor->originSelectionView()->isEnabled());
        for (PZInspectorProperty *field : fixture.editor->fields())
            QTRY_VERIFY(
                !qobject_cast<PZInspectorNumberProperty *>(field)->textField()->isEnabled());
        // Rows swapped as for an unflipped system.
        QVERIFY(platform::isEqual(fixture.editor->originY(), 70));
    }

    void noSelection()
    {
        Fixture fixture({ rect(10, 20, 100, 50) }, true);
        // Emptying the selection must replace the values already shown by the no-selection marker
        // in all four fields.
        fixture.owner.select({});
        for (const QVariant &value : fixture.shown())
            QVERIFY(platform::isMarker(value, platform::MarkerKind::NoSelection));
        QVERIFY(!fixture.editor->isInternalEnabled());
    }
};

} // namespace

QTEST_MAIN(BoundsPropertyTest)
#include "tst_boundsproperty.moc"
