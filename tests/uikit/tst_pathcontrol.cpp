/*
 * Tests the path bar: the menus it builds for its components, how it answers clicks, and how its
 * cells share the width. Menu contents come from functions handed to the components, so a test can
 * count the calls or return an empty list. Some tests take a menu straight from menuForComponent()
 * and own it; the click tests show the control first and then look at openMenu(). The drawing
 * tests grab a widget into an image and count pixels by colour inside rectangles that the control,
 * the menu or the check column style reports.
 */
#include "uikit/pathcontrol.h"

#include "uikit/checkcolumnmenustyle.h"

#include <QApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

namespace {

// A value outside 0 to 3, such as -1, leaves all four entries unchecked. The last field, i, is the
// number that entryChosen reports when the entry is triggered.
QList<PZPathMenuEntry> siblings(int checked)
{
    QList<PZPathMenuEntry> entries;
    for (int i = 0; i < 4; ++i)
        entries.append({ QStringLiteral("Sibling %1").arg(i), QIcon(), i == checked, i });
    return entries;
}

QIcon greenIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor(0, 200, 0));
    return QIcon(pixmap);
}

bool isGreen(QRgb pixel)
{
    // The icon's 0, 200, 0 passes with room to spare, so slightly blended pixels still count;
    // white and light grey fail on red and blue.
    return qGreen(pixel) > 150 && qRed(pixel) < 80 && qBlue(pixel) < 80;
}

// Dark like the menu's text, unlike its background and the icons.
bool isInk(QRgb pixel)
{
    // Green has to be ruled out first: lightness is the mean of the largest and smallest channel,
    // (200 + 0) / 2 = 100 for the icon, which is below 110 and would pass for ink.
    return !isGreen(pixel) && QColor(pixel).lightness() < 110;
}

// QRect's bottom() and right() name the last row and column inside, hence the <= in both loops; an
// empty rectangle gives 0. The area must lie within the image, because QImage::pixel() needs valid
// coordinates.
int count(const QImage &image, const QRect &area, bool (*matches)(QRgb))
{
    int found = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            found += matches(image.pixel(x, y)) ? 1 : 0;
    }
    return found;
}

// A path of five levels whose titles differ in length.
QList<PZPathComponent> longPath()
{
    QList<PZPathComponent> path;
    for (const char *title : { "Application", "Main Window", "Central Widget Container",
             "Group Box With A Long Title", "Push Me" })
        path.append({ QString::fromLatin1(title), greenIcon(), {} });
    return path;
}

QStringList titles(const QMenu *menu)
{
    // Only the menu's own rows are listed; a submenu appears as the text of the action that opens
    // it.
    QStringList result;
    for (const QAction *action : menu->actions())
        result.append(action->text());
    return result;
}

class tst_PathControl : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs a slot with the one of the same name plus _data and runs it once per row, so the
    // two names must change together.
    void menuListsSiblingsAndOpensOnChecked_data();
    void menuListsSiblingsAndOpensOnChecked();
    void submenusAreBuiltWhenOpened();
    void clickPopsUpThatComponentsMenu();
    void clickBesideComponentsOpensNothing();
    void clickWithoutMenuSendsTheAction();
    void checkedSiblingIsMarkedBesideItsIcon_data();
    void checkedSiblingIsMarkedBesideItsIcon();
    void narrowBarShortensTitlesInTurn();
    void onlyCellsBeforeTheLastCarryASeparator();
    void onlyCellsBeforeTheLastTakeTheSeparatorsRoom();
};

void tst_PathControl::menuListsSiblingsAndOpensOnChecked_data()
{
    QTest::addColumn<int>("checked");
    QTest::addColumn<QString>("positionedOn");
    QTest::newRow("third checked") << 2 << "Sibling 2";
    QTest::newRow("none checked: the first") << -1 << "Sibling 0";
}

void tst_PathControl::menuListsSiblingsAndOpensOnChecked()
{
    QFETCH(int, checked);
    QFETCH(QString, positionedOn);
    PZPathControl control;
    // The second component has an empty menu function, which is the case that must give no menu at
    // all.
    control.setComponents(
        { { QStringLiteral("Window"), QIcon(), [checked] { return siblings(checked); } },
            { QStringLiteral("Leaf"), QIcon(), {} } });
    // The caller owns the returned menu; it is declared after the control, so it is destroyed
    // before it.
    std::unique_ptr<QMenu> menu(control.menuForComponent(0));
    QVERIFY(menu);
    QCOMPARE(
        titles(menu.get()), QStringList({ "Sibling 0", "Sibling 1", "Sibling 2", "Sibling 3" }));
    QCOMPARE(PZPathControl::positioningAction(menu.get())->text(), positionedOn);
    QVERIFY(!control.menuForComponent(1));

    QSignalSpy chosen(&control, &PZPathControl::entryChosen);
    // Triggering the action stands in for a user's choice. The signal carries the entry's own
    // number, 3 for the fourth entry.
    menu->actions().at(3)->trigger();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first(), QVariant(3));
}

void tst_PathControl::submenusAreBuiltWhenOpened()
{
    // The children function holds a reference to this counter, so it is declared before the
    // control and the menu and outlives both.
    int asked = 0;
    PZPathControl control;
    PZPathMenuEntry parent { QStringLiteral("Content View"), QIcon(), true, 0, [&asked] {
                                ++asked;
                                return siblings(-1);
                            } };
    control.setComponents(
        { { QStringLiteral("View"), QIcon(), [parent] { return QList { parent }; } } });
    std::unique_ptr<QMenu> menu(control.menuForComponent(0));
    // The submenu object exists as soon as its parent menu is built, but its children have not
    // been asked for yet.
    QMenu *submenu = menu->actions().first()->menu();
    QVERIFY(submenu);
    QCOMPARE(asked, 0);
    QVERIFY(submenu->isEmpty());
    // Emitting the signal by hand fills the submenu without a window. The second emission below
    // must neither ask again nor add the four entries twice.
    emit submenu->aboutToShow();
    QCOMPARE(asked, 1);
    QCOMPARE(submenu->actions().size(), 4);
    emit submenu->aboutToShow();
    QCOMPARE(asked, 1);
}

void tst_PathControl::clickPopsUpThatComponentsMenu()
{
    PZPathControl control;
    // Different entries are checked in the two menus, so the positioning action tells which one
    // opened: Sibling 3 for the second component, Sibling 1 for the first.
    control.setComponents({ { QStringLiteral("Application"), QIcon(), [] { return siblings(1); } },
        { QStringLiteral("Window"), QIcon(), [] { return siblings(3); } } });
    control.resize(400, 22);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.componentRect(1).center());
    QMenu *menu = control.openMenu();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(PZPathControl::positioningAction(menu)->text(), QStringLiteral("Sibling 3"));
    menu->close();
}

void tst_PathControl::clickBesideComponentsOpensNothing()
{
    PZPathControl control;
    control.setComponents(
        { { QStringLiteral("Application"), QIcon(), [] { return siblings(0); } } });
    control.resize(400, 22);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    // The single short title ends well before x = 390 in a bar 400 wide, so this click lands
    // beside the cell.
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(390, 10));
    QVERIFY(!control.openMenu());
    // The same component would open its menu on a left click; the button alone makes the
    // difference here.
    QTest::mouseClick(&control, Qt::RightButton, {}, control.componentRect(0).center());
    QVERIFY(!control.openMenu());
}

void tst_PathControl::clickWithoutMenuSendsTheAction()
{
    PZPathControl control;
    // The second component does have a menu function, but it returns no entries. That counts as
    // having no menu, so the click is sent as an action instead.
    control.setComponents({ { QStringLiteral("Application"), QIcon(), [] { return siblings(2); } },
        { QStringLiteral("Window"), QIcon(), [] { return QList<PZPathMenuEntry>(); } } });
    control.resize(400, 22);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    // The spy must exist before the click, since it records only what is emitted after its
    // creation.
    QSignalSpy clicked(&control, &PZPathControl::componentClicked);
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.componentRect(1).center());
    QVERIFY(!control.openMenu());
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 1);
    QCOMPARE(control.clickedComponent(), 1);
    // A component with a menu opens it and sends nothing.
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.componentRect(0).center());
    QVERIFY(control.openMenu());
    QCOMPARE(clicked.size(), 1);
    control.openMenu()->close();
}

void tst_PathControl::checkedSiblingIsMarkedBesideItsIcon_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("withIcons");
    QTest::addColumn<bool>("withSubmenu");
    for (const char *style : { "Fusion", "Windows" }) {
        const QString name = QString::fromLatin1(style);
        QTest::addRow("%s, icons", style) << name << true << false;
        QTest::addRow("%s, icons, the checked one with children", style) << name << true << true;
        QTest::addRow("%s, no icons", style) << name << false << false;
    }
}

// The checked sibling shows a check mark in a column of its own, which no icon covers and
// which stays empty on the other rows.
void tst_PathControl::checkedSiblingIsMarkedBesideItsIcon()
{
    QFETCH(QString, style);
    QFETCH(bool, withIcons);
    QFETCH(bool, withSubmenu);
    if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
        QSKIP("the style is not built in");
    // The name is kept rather than the style object, because QApplication deletes the old style
    // when a new one is set.
    const QString applicationStyle = QApplication::style()->name();
    QApplication::setStyle(style);
    // A failed check returns from the test early, and the guard restores the style even then. As
    // it is declared before the control and the menu, it runs after both are destroyed.
    const auto restore = qScopeGuard([&] { QApplication::setStyle(applicationStyle); });

    QList<PZPathMenuEntry> entries;
    for (int i = 0; i < 3; ++i) {
        entries.append(
            { QStringLiteral("Sibling %1").arg(i), withIcons ? greenIcon() : QIcon(), i == 1, i });
    }
    // This must come before the component's lambda below, which copies the entries as they are at
    // that moment.
    if (withSubmenu)
        entries[1].children = [] { return siblings(-1); };
    PZPathControl control;
    control.setComponents({ { QStringLiteral("Window"), QIcon(), [entries] { return entries; } } });
    std::unique_ptr<QMenu> menu(control.menuForComponent(0));
    QVERIFY(menu);
    // The menu is never popped up, so it gets its size here; the grab and the row rectangles then
    // describe the same layout.
    menu->resize(menu->sizeHint());
    const QImage image = menu->grab().toImage();

    QAction *checked = PZPathControl::positioningAction(menu.get());
    QVERIFY(checked->isChecked());
    QCOMPARE(checked->menu() != nullptr, withSubmenu);
    for (QAction *action : menu->actions()) {
        const QRect row = menu->actionGeometry(action);
        const QRect mark = PZCheckColumnMenuStyle::checkRect(row, Qt::LeftToRight);
        // No row may have icon pixels in the mark's column, the checked one included.
        QCOMPARE(count(image, mark, isGreen), 0);
        // Eight dark pixels are enough to prove a mark whatever shape the style gives it, while a
        // single one on an unchecked row fails.
        if (action == checked)
            QVERIFY2(count(image, mark, isInk) >= 8, qPrintable(action->text()));
        else
            QCOMPARE(count(image, mark, isInk), 0);
        // The icon must still be there beside the mark: at least 128 of its 256 pixels have to
        // show up green in the row.
        if (withIcons)
            QVERIFY2(count(image, row, isGreen) >= 16 * 16 / 2, qPrintable(action->text()));
    }
}

// However narrow the bar, its cells stay inside it, side by side with their icons whole, and
// each title is drawn whole or elided to its room. What gives way goes in turn: the middle
// titles, then the first, then the last; cells give way, from the root, only when every title
// but the last is gone, and the last cell stays.
void tst_PathControl::narrowBarShortensTitlesInTurn()
{
    PZPathControl control;
    QCOMPARE(control.sizeHint().width(), 0);
    control.setComponents(longPath());
    const int natural = control.sizeHint().width();
    const int last = int(control.components().size()) - 1;
    const QFontMetricsF metrics(control.font());
    // A title that has disappeared also counts as shortened, since the empty text differs from the
    // full one.
    const auto shortened = [&](int index) {
        return control.shownTitle(index) != control.components().at(index).title;
    };
    // A hidden cell and a cell reduced to its icon both count as gone.
    const auto gone = [&](int index) {
        return control.componentRect(index).isNull() || control.shownTitle(index).isEmpty();
    };
    // Starts 40 above the natural width, where everything must fit, and goes down in steps of 5 to
    // 40, where little more than the last cell has room.
    for (int width = natural + 40; width >= 40; width -= 5) {
        control.resize(width, 22);
        const QString where = QStringLiteral("at %1 of %2").arg(width).arg(natural);
        // The first x that is still free after the cells seen so far; the next cell may not start
        // before it.
        int right = 0;
        bool hiding = true;
        for (int i = 0; i <= last; ++i) {
            const QRect cell = control.componentRect(i);
            // A null rectangle marks a hidden cell. Hidden cells must form one run from the root:
            // once a cell has been seen, hiding is false and a later gap fails, and the last cell
            // may not be hidden at all.
            if (cell.isNull()) {
                QVERIFY2(hiding && i < last, qPrintable(where));
                continue;
            }
            hiding = false;
            QVERIFY2(cell.left() >= right && cell.right() < width, qPrintable(where));
            QVERIFY2(cell.width() >= 20, qPrintable(where));
            right = cell.right() + 1;
            const QRect title = control.titleRect(i);
            QVERIFY2(cell.contains(title) || control.shownTitle(i).isEmpty(), qPrintable(where));
            // Measures the text actually shown, elided or not, so a title that is cut off at its
            // rectangle instead of elided fails.
            QVERIFY2(metrics.horizontalAdvance(control.shownTitle(i)) <= title.width(),
                qPrintable(where));
        }
        // The first title may lose letters only when each middle title is gone. With the first one
        // elided and the third still showing a few letters, this fails.
        for (int i = 1; i < last; ++i)
            QVERIFY2(!shortened(0) || gone(i), qPrintable(where));
        // Looking at the first cell is enough, because the loop above has shown that hidden cells
        // run from the root.
        const bool anyHidden = control.componentRect(0).isNull();
        for (int i = 0; i < last; ++i)
            QVERIFY2(!anyHidden || gone(i), qPrintable(where));
        for (int i = 0; i < last; ++i) {
            QVERIFY2(!shortened(last) || gone(i), qPrintable(where));
            // From the natural width upwards nothing may be shortened, so sizeHint() has to be
            // exactly enough.
            QVERIFY2(width < natural || !shortened(i), qPrintable(where));
        }
        QVERIFY2(width < natural || !shortened(last), qPrintable(where));
    }
    // Somewhat narrower: only the middle titles are shortened.
    control.resize(natural - 60, 22);
    QVERIFY(!shortened(0));
    QVERIFY(!shortened(last));
    // Titles 2 and 3 are the longest of the three in the middle; which of them gives way first is
    // left open.
    QVERIFY(shortened(2) || shortened(3));
}

// Each cell but the last ends in the chevron that leads on to the next. The cells have neither
// title nor icon, so that the chevrons are all they draw.
void tst_PathControl::onlyCellsBeforeTheLastCarryASeparator()
{
    PZPathControl control;
    control.setComponents({ {}, {}, {} });
    control.resize(control.sizeHint().width(), 22);
    const QImage image = control.grab().toImage();
    const int last = int(control.components().size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const QRect cell = control.componentRect(i);
        QVERIFY(!cell.isNull());
        // The corner of each cell serves as its background, so the check does not depend on the
        // palette; a pixel counts as drawn when its lightness is more than 20 away.
        const int background = QColor(image.pixel(cell.topLeft())).lightness();
        int drawn = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x)
                drawn += std::abs(QColor(image.pixel(x, y)).lightness() - background) > 20 ? 1 : 0;
        }
        if (i < last)
            QVERIFY2(drawn >= 4, qPrintable(QStringLiteral("cell %1").arg(i)));
        else
            QCOMPARE(drawn, 0);
    }
}

// Cells alike in title and icon are alike in width, but the last, which leaves out the
// separator's room.
void tst_PathControl::onlyCellsBeforeTheLastTakeTheSeparatorsRoom()
{
    PZPathControl control;
    control.setComponents({ { QStringLiteral("Level"), greenIcon(), {} },
        { QStringLiteral("Level"), greenIcon(), {} },
        { QStringLiteral("Level"), greenIcon(), {} } });
    control.resize(control.sizeHint().width(), 22);
    const QRect lastCell = control.componentRect(2);
    const QRect lastTitle = control.titleRect(2);
    for (int i = 0; i < 2; ++i) {
        const QString which = QStringLiteral("cell %1").arg(i);
        QCOMPARE(control.shownTitle(i), control.shownTitle(2));
        QVERIFY2(control.titleRect(i).width() == lastTitle.width(), qPrintable(which));
        // Compares the room to the right of the title. The title widths are equal by now, so the
        // extra room in the first two cells can only lie after the title.
        QVERIFY2(control.componentRect(i).right() - control.titleRect(i).right()
                > lastCell.right() - lastTitle.right(),
            qPrintable(which));
    }
}

} // namespace

// The test class is declared in a .cpp file, so the moc output has to be included after it for its
// meta-object to be built.
QTEST_MAIN(tst_PathControl)
#include "tst_pathcontrol.moc"
