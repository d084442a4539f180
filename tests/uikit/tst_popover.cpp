/*
 * Tests the popover's placement and its handling of content. Placement is checked through
 * originRelativeToRect() alone, so no popover is shown; the origin comes back in global
 * coordinates. The content test swaps one view for another and then reads the geometry the layout
 * gives the new one.
 */
#include "uikit/popover.h"

#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTest>

namespace {

// The kit's popover: where it opens beside its anchor, and what it does with its content.
class tst_Popover : public QObject
{
    Q_OBJECT

private slots:
    void opensOutsideTheEdgeCentredAlongIt_data();
    void opensOutsideTheEdgeCentredAlongIt();
    void staysOnTheScreen();
    void newContentReplacesTheOld();
};

void tst_Popover::opensOutsideTheEdgeCentredAlongIt_data()
{
    QTest::addColumn<int>("edge");
    QTest::addColumn<QPoint>("origin"); // relative to the anchor's top left corner
    // Spans x 40 to 60 and y 10 to 40, with its centre at 50, 25. The offsets below subtract half
    // the popover along the edge and, for top and left, its full size across it.
    const QRect rect(40, 10, 20, 30); // in the anchor; the popover is 100 by 50
    QTest::newRow("bottom") << int(Qt::BottomEdge) << QPoint(50 - 50, 40);
    QTest::newRow("top") << int(Qt::TopEdge) << QPoint(50 - 50, 10 - 50);
    QTest::newRow("right") << int(Qt::RightEdge) << QPoint(60, 25 - 25);
    QTest::newRow("left") << int(Qt::LeftEdge) << QPoint(40 - 100, 25 - 25);
}

void tst_Popover::opensOutsideTheEdgeCentredAlongIt()
{
    QFETCH(int, edge);
    QFETCH(QPoint, origin);
    QWidget anchor;
    anchor.resize(200, 100);
    const QRect screen = anchor.screen()->availableGeometry();
    // In the middle of the screen there is room on all four sides, so no origin is shifted to stay
    // visible.
    anchor.move(screen.center() - QPoint(100, 50));
    PZPopover popover;
    popover.resize(100, 50);
    QCOMPARE(popover.originRelativeToRect(QRect(40, 10, 20, 30), &anchor, Qt::Edge(edge)),
        anchor.mapToGlobal(origin));
}

void tst_Popover::staysOnTheScreen()
{
    QWidget anchor;
    anchor.resize(200, 100);
    const QRect screen = anchor.screen()->availableGeometry();
    anchor.move(screen.right() + 1 - 200, screen.bottom() + 1 - 100);
    PZPopover popover;
    popover.resize(300, 80);
    // Centred on x = 195, the popover would reach 345 in an anchor that ends at 200 on the
    // screen's edge, and below the anchor there is no room at all. Both axes must be pushed back.
    const QPoint origin
        = popover.originRelativeToRect(QRect(190, 0, 10, 100), &anchor, Qt::BottomEdge);
    QCOMPARE(origin, QPoint(screen.right() + 1 - 300, screen.bottom() + 1 - 80));
}

void tst_Popover::newContentReplacesTheOld()
{
    PZPopover popover;
    popover.setContentInsets(QMarginsF(1, 2, 3, 4));
    QPointer<QLabel> first = new QLabel(QStringLiteral("first"));
    popover.setContentView(first);
    QCOMPARE(first->parentWidget(), &popover);
    auto *second = new QLabel(QStringLiteral("second"));
    popover.setContentView(second);
    // The old view is deleted by the time setContentView() returns; the QPointer has turned null
    // without an event loop.
    QVERIFY(!first);
    QCOMPARE(popover.contentView(), second);
    popover.resize(120, 90);
    // The popover is not shown, so the layout has to be run by hand.
    popover.layout()->activate();
    QCOMPARE(second->geometry(), popover.contentsRect().adjusted(1, 2, -3, -4));
}

} // namespace

QTEST_MAIN(tst_Popover)
#include "tst_popover.moc"
