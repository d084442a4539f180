/*
 * Checks the arithmetic of a three-by-three grid of anchors on a rectangle, and the widget that
 * lets the user pick one. Anchors count row by row from the top left, so anchor % 3 is the column
 * and anchor / 3 the row; in the rectangle functions a number above 8 acts as top left. The
 * geometry tests call free functions on one sample rectangle. The widget tests send real mouse
 * clicks and look at whether the choice goes to a delegate or into the picker itself.
 */
#include "editors/originanchor.h"
#include "editors/originselectionview.h"
#include "editors/originselectionviewdelegate.h"
#include "geometryvalue.h"
#include "platform/assertion.h"
#include "support/testkit/assertionfailure.h"

#include <QTest>

using platform::Rect;

namespace {

// Its anchor lines lie at x 10, 60 and 110 and at y 20, 45 and 70; the expected numbers below
// derive from these.
const Rect sample { { 10, 20 }, { 100, 50 } };

// Notes each reported anchor in order and does not set it on the picker, so a test can see what
// the picker does by itself.
class RecordingDelegate : public PZOriginSelectionViewDelegate
{
public:
    void originSelectionViewDidSelectAnchor(PZOriginSelectionView *, quint64 anchor) override
    {
        anchors.append(anchor);
    }
    QList<quint64> anchors;
};

void click(QWidget *view, const QPoint &point)
{
    QTest::mouseClick(view, Qt::LeftButton, {}, point);
}

class OriginAnchorTest : public QObject
{
    Q_OBJECT

private slots:
    void anchorPoint_data()
    {
        QTest::addColumn<quint64>("anchor");
        QTest::addColumn<Rect>("rect");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("top left") << quint64(0) << sample << 10.0 << 20.0;
        QTest::newRow("middle centre") << quint64(4) << sample << 60.0 << 45.0;
        QTest::newRow("bottom right") << quint64(8) << sample << 110.0 << 70.0;
        QTest::newRow("top right") << quint64(2) << sample << 110.0 << 20.0;
        QTest::newRow("beyond 8 is the origin") << quint64(9) << sample << 10.0 << 20.0;
        // Middle and maximum of the standardized rectangle; the first column keeps the origin.
        QTest::newRow("negative width, right")
            << quint64(2) << Rect { { 10, 20 }, { -100, 50 } } << 10.0 << 20.0;
        // The rectangle spans -90 to 10 once standardized, yet the left column answers 10, the
        // origin as given.
        QTest::newRow("negative width, left")
            << quint64(0) << Rect { { 10, 20 }, { -100, 50 } } << 10.0 << 20.0;
        // Standardized, y runs from -30 to 20, so the middle is -5.
        QTest::newRow("negative height, middle")
            << quint64(3) << Rect { { 10, 20 }, { 100, -50 } } << 10.0 << -5.0;
        // An edge that infinities of opposite signs put nowhere reads as the origin; a NaN
        // the target sent stays one.
        const double inf = qInf();
        // Across, inf + inf stays inf. Down, -inf + inf is NaN, so the middle and bottom rows fall
        // back to the origin, -inf.
        const Rect infinite { { inf, -inf }, { inf, inf } };
        QTest::newRow("infinities, bottom left") << quint64(6) << infinite << inf << -inf;
        QTest::newRow("infinities, middle centre") << quint64(4) << infinite << inf << -inf;
        QTest::newRow("infinities, bottom right") << quint64(8) << infinite << inf << -inf;
        QTest::newRow("opposite infinities across, middle")
            << quint64(4) << Rect { { -inf, inf }, { inf, -inf } } << -inf << inf;
        QTest::newRow("NaN origin, bottom right")
            << quint64(8) << Rect { { qQNaN(), 0 }, { 1, 1 } } << qQNaN() << 1.0;
    }
    void anchorPoint()
    {
        QFETCH(quint64, anchor);
        QFETCH(Rect, rect);
        QFETCH(double, x);
        QFETCH(double, y);
        const platform::Point point = PZAnchorPointInRect(anchor, rect);
        // QCOMPARE on doubles accepts NaN against NaN and infinities of equal sign, which the last
        // rows above depend on.
        QCOMPARE(point.x, x);
        QCOMPARE(point.y, y);
    }

    void rectFunctions_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<quint64>("anchor");
        QTest::addColumn<double>("value");
        QTest::addColumn<Rect>("expected");
        // The values index the results array in rectFunctions(), so both must keep the same order.
        enum { MoveX, MoveY, Width, Height };
        // The right edge moves to 200, so the origin becomes 200 - 100 = 100 and the size stays.
        QTest::newRow("move x, top right")
            << int(MoveX) << quint64(2) << 200.0 << Rect { { 100, 20 }, { 100, 50 } };
        QTest::newRow("move x, middle column")
            << int(MoveX) << quint64(7) << 0.0 << Rect { { -50, 20 }, { 100, 50 } };
        QTest::newRow("move y, bottom row")
            << int(MoveY) << quint64(6) << 0.0 << Rect { { 10, -50 }, { 100, 50 } };
        QTest::newRow("move y, beyond 8 as top left")
            << int(MoveY) << quint64(12) << 0.0 << Rect { { 10, 0 }, { 100, 50 } };
        QTest::newRow("width, left column")
            << int(Width) << quint64(3) << 60.0 << Rect { { 10, 20 }, { 60, 50 } };
        // The centre line at x 60 stays put: 60 - 60 / 2 puts the origin at 30.
        QTest::newRow("width, centre column")
            << int(Width) << quint64(1) << 60.0 << Rect { { 30, 20 }, { 60, 50 } };
        QTest::newRow("width, right column")
            << int(Width) << quint64(8) << 60.0 << Rect { { 50, 20 }, { 60, 50 } };
        QTest::newRow("height, top row")
            << int(Height) << quint64(2) << 80.0 << Rect { { 10, 20 }, { 100, 80 } };
        QTest::newRow("height, middle row")
            << int(Height) << quint64(4) << 80.0 << Rect { { 10, 5 }, { 100, 80 } };
        // The bottom edge at y 70 stays put, so a height of 80 pushes the origin to 70 - 80 = -10.
        QTest::newRow("height, bottom row")
            << int(Height) << quint64(7) << 80.0 << Rect { { 10, -10 }, { 100, 80 } };
        // 20 % 3 would name the right column, but numbers above 8 are not wrapped into the grid.
        QTest::newRow("height, beyond 8 keeps origin")
            << int(Height) << quint64(20) << 80.0 << Rect { { 10, 20 }, { 100, 80 } };
    }
    void rectFunctions()
    {
        QFETCH(int, function);
        QFETCH(quint64, anchor);
        QFETCH(double, value);
        QFETCH(Rect, expected);
        // All four functions run for every row, and the row's function number then picks the
        // result to compare.
        const Rect results[] = { PZRectMovingAnchorX(anchor, value, sample),
            PZRectMovingAnchorY(anchor, value, sample), PZRectSettingWidth(anchor, value, sample),
            PZRectSettingHeight(anchor, value, sample) };
        QCOMPARE(geometry(results[function]), geometry(expected));
    }

    void anchorInUnflippedSystem()
    {
        // Turning the y axis over swaps the top and bottom rows and keeps the columns: 0 becomes
        // 6, 4 stays 4, 8 becomes 2.
        const quint64 expected[] = { 6, 7, 8, 3, 4, 5, 0, 1, 2 };
        for (quint64 anchor = 0; anchor < 9; ++anchor)
            QCOMPARE(PZAnchorSeenInUnflippedSystem(anchor), expected[anchor]);
        // Here 9 is an assertion failure, unlike in the rectangle functions, where it reads as top
        // left.
        const QString failure
            = testkit::assertionFailureOf([&] { PZAnchorSeenInUnflippedSystem(9); });
        QCOMPARE(failure, QStringLiteral("Unsupported case"));
    }

    void cellUnderPoint_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<quint64>("anchor");
        QTest::newRow("top left cell") << QPointF(1, 1) << quint64(0);
        QTest::newRow("middle cell") << QPointF(35, 35) << quint64(4);
        QTest::newRow("bottom right cell") << QPointF(70, 70) << quint64(8);
        QTest::newRow("top right cell") << QPointF(60, 5) << quint64(2);
        QTest::newRow("bottom left cell") << QPointF(5, 60) << quint64(6);
        // In a view 71 wide the last position inside is below 71, so 71 itself is outside and
        // gives 0, the same answer as the top left cell.
        QTest::newRow("right edge") << QPointF(71, 35) << quint64(0);
        QTest::newRow("bottom edge") << QPointF(35, 71) << quint64(0);
    }
    void cellUnderPoint()
    {
        QFETCH(QPointF, point);
        QFETCH(quint64, anchor);
        QCOMPARE(PZOriginSelectionView::anchorAt(point, QSizeF(71, 71)), anchor);
    }

    // With a delegate, the picker reports the click and keeps its own anchor; taking over the new
    // value is left to the delegate's side.
    void clickTellsTheDelegateAndLeavesTheAnchor()
    {
        PZOriginSelectionView picker;
        RecordingDelegate delegate;
        picker.setDelegate(&delegate);
        click(&picker, QPoint(35, 35));
        QCOMPARE(delegate.anchors, QList<quint64> { 4 });
        QCOMPARE(picker.anchor(), quint64(PZOriginAnchorTopLeft));
    }

    void clickWithoutDelegateTakesTheAnchorAndItsPicture()
    {
        PZOriginSelectionView picker;
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QCOMPARE(picker.imageName(), QStringLiteral("PZOriginTopLeft"));
        click(&picker, QPoint(35, 35));
        QCOMPARE(picker.anchor(), quint64(4));
        QCOMPARE(picker.imageName(), QStringLiteral("PZOriginMiddleCenter"));
        // An anchor without a cell leaves the previous picture in place.
        picker.setAnchor(9);
        QCOMPARE(picker.imageName(), QStringLiteral("PZOriginMiddleCenter"));
    }

    void disabledPickerIgnoresClicks()
    {
        PZOriginSelectionView picker;
        RecordingDelegate delegate;
        picker.setDelegate(&delegate);
        picker.setEnabled(false);
        click(&picker, QPoint(35, 35));
        QVERIFY(delegate.anchors.isEmpty());
        QCOMPARE(picker.anchor(), quint64(PZOriginAnchorTopLeft));
    }
};

} // namespace

// The picker is a widget, so this main creates a QApplication. The moc output is included below
// because the Q_OBJECT class lives in this source file.
QTEST_MAIN(OriginAnchorTest)
#include "tst_originanchor.moc"
