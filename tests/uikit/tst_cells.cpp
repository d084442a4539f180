/*
 * Checks where small views and item delegates place their parts, by comparing the rectangles and
 * widths they report with fixed expected values. A function ending in _data fills a table, and Qt
 * Test runs the function of the same stem once for each row, so the column names and types must
 * agree between the two. Most tests ask an object for its rectangles directly. Two show a window
 * first, because they read geometry that a real layout pass has to set.
 */
#include "platform/assertion.h"
#include "support/testkit/assertionfailure.h"
#include "uikit/imageandtextfieldcell.h"
#include "uikit/resizablesegmentedcontrolview.h"
#include "uikit/segmentedcontrol.h"
#include "uikit/verticalcenteredtextfieldcell.h"

#include <QListView>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTest>

namespace {

class tst_Cells : public QObject
{
    Q_OBJECT

private slots:
    void segmentsShareTheViewWidth_data();
    void segmentsShareTheViewWidth();
    void controlWithoutSegmentsIsLeftAlone();
    void missingControlIsRefused();
    void imageAndTextCellPlacesImageBeforeText_data();
    void imageAndTextCellPlacesImageBeforeText();
    void imageAndTextCellSizeAddsTheImage();
    void centredCellCentresOnlyTallerRects_data();
    void centredCellCentresOnlyTallerRects();
    void centredCellPlacesItsEditorInTheMiddle();
};

void tst_Cells::segmentsShareTheViewWidth_data()
{
    QTest::addColumn<int>("segments");
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("each");
    // The widths fit a control 4 points narrower than its view, less one point per segment and one
    // more, shared equally. Here 105 - 4 = 101, 101 - 3 = 98 and 98 / 2 = 49; the next rows give
    // (196 - 4) / 3 = 64 and (41 - 2) / 1 = 39.
    QTest::newRow("two in 105") << 2 << 105 << 49.0;
    QTest::newRow("three in 200") << 3 << 200 << 64.0;
    QTest::newRow("one in 45") << 1 << 45 << 39.0;
}

void tst_Cells::segmentsShareTheViewWidth()
{
    QFETCH(int, segments);
    QFETCH(int, width);
    QFETCH(qreal, each);
    auto *control = new PZSegmentedControl;
    control->setSegmentCount(segments);
    // The view becomes the control's parent, as the next check confirms, so the control is deleted
    // with the view and needs no delete here.
    PZResizableSegmentedControlView view(control);
    QCOMPARE(control->parentWidget(), &view);
    view.resize(width, 30);
    view.show();
    // Sizes are read after exposure, since a widget that was never shown may not have been laid
    // out yet.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (int i = 0; i < segments; ++i)
        QCOMPARE(control->width(i), each);
    // Two points in from the leading, top and bottom edges.
    QCOMPARE(control->geometry(), QRect(2, 2, width - 4, 26));
}

void tst_Cells::controlWithoutSegmentsIsLeftAlone()
{
    auto *control = new PZSegmentedControl;
    PZResizableSegmentedControlView view(control);
    view.resize(120, 26);
    // The view is not shown, so layout is started by hand. With no segments there is nothing to
    // divide the width by, and the pass must not add a segment either.
    view.layoutSubviews();
    QCOMPARE(control->segmentCount(), 0);
}

void tst_Cells::missingControlIsRefused()
{
    const QString failure
        = testkit::assertionFailureOf([&] { PZResizableSegmentedControlView view(nullptr); });
    // The whole message is compared, so rewording the assertion or renaming the parameter in it
    // breaks this test.
    QCOMPARE(failure, QStringLiteral("Invalid parameter not satisfying: segmentedControl"));
}

void tst_Cells::imageAndTextCellPlacesImageBeforeText_data()
{
    QTest::addColumn<bool>("withImage");
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<QRect>("image");
    // In the first row the text starts at 12 + 16 + 1 = 29 and runs to the cell's right edge at 10
    // + 100 = 110, which leaves 81.
    QTest::addColumn<QRect>("text");
    // Cells 20 high at x 10: a 16-point image 2 in, centred; the text after it and 1 point more.
    QTest::newRow("image") << true << 100 << QRect(12, 2, 16, 16) << QRect(29, 0, 81, 20);
    QTest::newRow("no image: text takes the row")
        << false << 100 << QRect() << QRect(10, 0, 100, 20);
    // The image needs 2 + 16 = 18 points, so at 17 both parts are dropped. At 18 the image fits,
    // but the text would start at 29 in a cell that ends at 28, hence the width of -1.
    QTest::newRow("narrower than image and gap: nothing drawn") << true << 17 << QRect() << QRect();
    QTest::newRow("just wide enough") << true << 18 << QRect(12, 2, 16, 16) << QRect(29, 0, -1, 20);
}

void tst_Cells::imageAndTextCellPlacesImageBeforeText()
{
    QFETCH(bool, withImage);
    QFETCH(int, cellWidth);
    QFETCH(QRect, image);
    QFETCH(QRect, text);
    QStandardItemModel model;
    auto *item = new QStandardItem(QStringLiteral("Window"));
    model.appendRow(item);
    PZImageAndTextFieldCell cell;
    if (withImage) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::darkGray);
        cell.setImage(QIcon(pixmap));
    }
    const QRect row(10, 0, cellWidth, 20);
    QCOMPARE(cell.imageRect(row, model.index(0, 0)), image);
    const QRect textArea = cell.textRect(row, model.index(0, 0));
    // Empty text rectangles count as equal whatever their coordinates, so the -1 wide one matches
    // any other empty result. The image rectangle is compared exactly.
    QCOMPARE(textArea.isEmpty() ? QRect() : textArea, text.isEmpty() ? QRect() : text);
}

void tst_Cells::imageAndTextCellSizeAddsTheImage()
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Button")));
    PZImageAndTextFieldCell cell;
    const QModelIndex index = model.index(0, 0);
    const int plain = cell.sizeHint(QStyleOptionViewItem(), index).width();
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    model.item(0)->setData(QIcon(pixmap), Qt::DecorationRole);
    // The image now comes from the model, not from setImage. It adds its 16 points, the 2 before
    // it and the 1 after it: 19.
    QCOMPARE(cell.sizeHint(QStyleOptionViewItem(), index).width(), plain + 19);
}

void tst_Cells::centredCellCentresOnlyTallerRects_data()
{
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("centred");
    QTest::newRow("taller") << QRect(0, 0, 100, 40) << 16 << QRect(0, 12, 100, 16);
    // The gap of 21 - 10 = 11 halves to 5, rounded down, so the top moves from 10 to 15.
    QTest::newRow("odd gap") << QRect(5, 10, 50, 21) << 10 << QRect(5, 15, 50, 10);
    QTest::newRow("as tall") << QRect(0, 0, 80, 16) << 16 << QRect(0, 0, 80, 16);
    // Bounds lower than the text come back unchanged; centring would give a negative offset and
    // push the text above the row.
    QTest::newRow("shorter") << QRect(0, 3, 80, 12) << 16 << QRect(0, 3, 80, 12);
}

void tst_Cells::centredCellCentresOnlyTallerRects()
{
    QFETCH(QRect, bounds);
    QFETCH(int, height);
    QFETCH(QRect, centred);
    QCOMPARE(PZVerticalCenteredTextFieldCell::centeredRect(bounds, height), centred);
    PZVerticalCenteredTextFieldCell cell;
    QCOMPARE(cell.drawingRectForBounds(bounds, height), centred);
}

void tst_Cells::centredCellPlacesItsEditorInTheMiddle()
{
    QStandardItemModel model;
    auto *item = new QStandardItem(QStringLiteral("Title"));
    // The row is made 60 high so that the editor has room to be centred in it.
    item->setSizeHint(QSize(160, 60));
    model.appendRow(item);
    QListView view;
    view.resize(200, 120);
    view.setModel(&model);
    PZVerticalCenteredTextFieldCell cell;
    view.setItemDelegate(&cell);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QModelIndex index = model.index(0, 0);
    view.openPersistentEditor(index);
    QWidget *editor = view.indexWidget(index);
    QVERIFY(editor);
    const QRect row = view.visualRect(index);
    // The comparison is retried while events are processed, because the editor may reach its final
    // geometry after it opens.
    QTRY_COMPARE(editor->geometry().height(), editor->sizeHint().height());
    QVERIFY(editor->geometry().height() < row.height());
    // One point of tolerance covers the rounding of both integer centres.
    QVERIFY(qAbs(editor->geometry().center().y() - row.center().y()) <= 1);
    QVERIFY(!cell.isEditingOrSelecting());
}

} // namespace

QTEST_MAIN(tst_Cells)
#include "tst_cells.moc"
