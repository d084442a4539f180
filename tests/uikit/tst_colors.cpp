/*
 * Checks the colour controls and the state they share: the recent colours list, the name
 * transformer, the pop-up button with its menu, the colour panel and the hover button. Choosing a
 * colour in a pop-up's menu changes its selection, emits colorActivated and puts the colour first
 * in the shared recent list. While a pop-up is the panel's delegate, colours set on the panel
 * reach it by the same signal. The shared list and the shared panel outlive each test, so tests
 * that use them check the newest entry or release the panel before they end.
 */
#include "observation/observations.h"
#include "platform/assertion.h"
#include "platform/guard.h"
#include "platform/notificationcenter.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "support/testkit/assertionfailure.h"
#include "uikit/colorbutton.h"
#include "uikit/colorlists.h"
#include "uikit/colormenuitemview.h"
#include "uikit/colornametransformer.h"
#include "uikit/colorpanel.h"
#include "uikit/colorpopupbutton.h"
#include "uikit/colorswatch.h"
#include "uikit/hoverbutton.h"
#include "uikit/usedcolorlist.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

using platform::Color;

namespace {

// Wraps the colour in a QVariant, the form in which the lists, buttons and transformer take and
// return colours.
QVariant rgb(double r, double g, double b, double a = 1)
{
    return QVariant::fromValue(Color::rgb(r, g, b, a));
}

// Looks the colour up by its position in the Crayons list, so reordering that list changes what
// the tests expect. Index 3 is the one named Sky. The index is not checked and must lie within the
// list.
QVariant crayon(int index)
{
    return QVariant::fromValue(
        colorlists::colorListNamed(QStringLiteral("Crayons")).entries[index].second);
}

class tst_Colors : public QObject
{
    Q_OBJECT

private slots:
    void recentColorsMostRecentFirstAtMost24();
    void recentColorsAreCopiesAndSnapshots();
    void menuItemViewMirrorsListWhileInstalled();
    void nameTransformerBothWays_data();
    void nameTransformerBothWays();
    void nameTransformerRejectsOtherKinds();
    void popUpMenuItemsAndTags();
    void popUpMenuNamesEveryColourOfTheListOnce();
    void popUpTitleFollowsSelectionAndDefault_data();
    void popUpTitleFollowsSelectionAndDefault();
    void choosingSameColourSendsNoAction();
    void panelHandOverBetweenTwoButtons();
    void panelSilencedWhileUpdating();
    void hoverButtonKeepsImageOnStrayExit();
    void popUpKeysAreObservable();
    void popUpMenuSwatchesFollowControlSize_data();
    void popUpMenuSwatchesFollowControlSize();
    void popUpMenuDrawsSwatchesAtTheirSize_data();
    void popUpMenuDrawsSwatchesAtTheirSize();
    void popUpCrayonsMenuIsOneScrollingColumn();
    void popUpOverlayRoundsOnlyLeftCorners();
};

void tst_Colors::recentColorsMostRecentFirstAtMost24()
{
    PZUsedColorList list;
    // Reds from 0/25 to 24/25 are added, one more than the list holds. The first, black, is pushed
    // out and 24/25 ends up in front.
    for (int i = 0; i < 25; ++i)
        list.usedColor(rgb(i / 25.0, 0, 0));
    QCOMPARE(list.colors().size(), 24);
    QCOMPARE(list.colors().first(), rgb(24 / 25.0, 0, 0));
    QVERIFY(!list.colors().contains(rgb(0, 0, 0)));
    // A colour already in the list moves to the front instead of being added again, so the size
    // stays at 24 and nothing else drops out.
    list.usedColor(rgb(5 / 25.0, 0, 0));
    QCOMPARE(list.colors().size(), 24);
    QCOMPARE(list.colors().first(), rgb(5 / 25.0, 0, 0));
    QCOMPARE(list.colors().count(rgb(5 / 25.0, 0, 0)), 1);
    // An index beyond the entries gives white instead of failing, so callers can ask for a slot
    // that is not filled.
    QCOMPARE(list.colorAt(30), QVariant::fromValue(Color::white(1)));
    QVERIFY(!testkit::assertionFailureOf([&] { list.usedColor(QVariant()); }).isEmpty());
}

void tst_Colors::recentColorsAreCopiesAndSnapshots()
{
    PZUsedColorList list;
    list.usedColor(rgb(1, 0, 0));
    // Using the same colour twice in a row leaves one entry, which the single-element snapshot
    // below confirms.
    list.usedColor(rgb(1, 0, 0));
    const QVariantList snapshot = list.colors();
    list.usedColor(rgb(0, 1, 0));
    // The list taken earlier must not gain the green added after it, so a caller can keep or walk
    // a snapshot while colours are being used.
    QCOMPARE(snapshot, QVariantList({ rgb(1, 0, 0) }));
}

void tst_Colors::menuItemViewMirrorsListWhileInstalled()
{
    PZUsedColorList *shared = PZUsedColorList::sharedUsedColorList();
    PZColorMenuItemView view;
    // The view follows the shared list while it is shown, so this has to come before the colour is
    // used.
    view.show();
    const QVariant blue = rgb(0.1, 0.2, 0.9);
    shared->usedColor(blue);
    QCOMPARE(view.button(0)->color(), blue);
    QSignalSpy chosen(&view, &PZColorMenuItemView::colorChosen);
    view.selectColor(0);
    QCOMPARE(view.selectedColor(), blue);
    QCOMPARE(chosen.size(), 1);
    // An empty slot chooses nothing: no white, no action.
    const int used = int(shared->colors().size());
    // The last button stands for an empty slot only while the shared list is shorter than the row
    // of buttons. The check stops the test from clicking a filled slot if earlier tests add more
    // colours.
    QVERIFY(used < PZColorMenuItemView::ButtonCount);
    view.button(PZColorMenuItemView::ButtonCount - 1)->click();
    QCOMPARE(view.selectedColor(), blue);
    QCOMPARE(chosen.size(), 1);
    view.hide();
    shared->usedColor(rgb(0.9, 0.2, 0.1));
    // Once hidden, the view no longer follows the list: its first button stays blue although red
    // is now the newest colour.
    QCOMPARE(view.button(0)->color(), blue);
}

void tst_Colors::nameTransformerBothWays_data()
{
    QTest::addColumn<QVariant>("color");
    QTest::addColumn<QVariant>("name");
    // Colours are fetched by key but named by title, so these rows also tie each key to its title,
    // such as textBackgroundColor to Text Background Color.
    const PZColorList system = colorlists::colorListNamed(QStringLiteral("System"));
    QTest::newRow("system key with its title")
        << QVariant::fromValue(system.colorForKey(QStringLiteral("textBackgroundColor")))
        << QVariant(QStringLiteral("Text Background Color"));
    QTest::newRow("alternating row colour")
        << QVariant::fromValue(system.colorForKey(QStringLiteral("controlAlternatingRowColor")))
        << QVariant(QStringLiteral("Control Alternating Row Color"));
    QTest::newRow("crayon") << crayon(3) << QVariant(QStringLiteral("Sky"));
    // An invalid value and the multiple values marker pass through unchanged in both directions,
    // so neither is mistaken for a colour or a name.
    QTest::newRow("nil") << QVariant() << QVariant();
    QTest::newRow("marker") << platform::multipleValuesMarker() << platform::multipleValuesMarker();
}

void tst_Colors::nameTransformerBothWays()
{
    QFETCH(QVariant, color);
    QFETCH(QVariant, name);
    PZColorNameTransformer transformer;
    QCOMPARE(transformer.transformedValue(color), name);
    // Every row must survive the way back as well, so a name has to lead to the very colour it
    // came from.
    QCOMPARE(transformer.reverseTransformedValue(name), color);
}

void tst_Colors::nameTransformerRejectsOtherKinds()
{
    PZColorNameTransformer transformer;
    QCOMPARE(transformer.transformedValue(rgb(0.123, 0.456, 0.789)), QVariant(QString()));
    // A name that no list knows gives black and raises no assertion, unlike a value of the wrong
    // type.
    QCOMPARE(transformer.reverseTransformedValue(QStringLiteral("No Such Colour")),
        QVariant::fromValue(Color::rgb(0, 0, 0)));
    // A value that is neither a colour nor a name is a programming error in both directions, and
    // the message carries the name of its type.
    QCOMPARE(testkit::assertionFailureOf([&] { transformer.transformedValue(42); }),
        QStringLiteral("Cannot transform value (int)."));
    QCOMPARE(testkit::assertionFailureOf([&] { transformer.reverseTransformedValue(42); }),
        QStringLiteral("Cannot transform value (int)."));
}

void tst_Colors::popUpMenuItemsAndTags()
{
    PZColorPopUpButton button;
    const QList<QAction *> actions = button.colorMenu()->actions();
    const int colors = int(button.colorList().entries.size());
    // Six items come before the colours and two after them, so the colours take positions 6 to 6 +
    // colors - 1. Other tests here rely on that offset of 6, so a new item above the colours means
    // changing them too.
    QCOMPARE(actions.size(), 8 + colors);
    QCOMPARE(actions[0]->data().toInt(), PZColorPopUpButton::DefaultTag);
    QVERIFY(actions[1]->isSeparator());
    QCOMPARE(actions[2]->data().toInt(), PZColorPopUpButton::CurrentTag);
    QCOMPARE(actions[6]->data().toInt(), PZColorPopUpButton::FirstColorTag);
    QCOMPARE(
        actions[6 + colors - 1]->data().toInt(), PZColorPopUpButton::FirstColorTag + colors - 1);
    QCOMPARE(actions.last()->text(), QStringLiteral("Other..."));
    button.setSelectedColor(crayon(3));
    QCOMPARE(button.selectedMenuItem(), actions[6 + 3]);
    button.setSelectedColor(rgb(0.123, 0.456, 0.789));
    // A colour the list does not contain selects the item for the current colour, at position 2,
    // and not one of the list's own items.
    QCOMPARE(button.selectedMenuItem(), actions[2]);
}

// Colours of the same value are still colours of different names: the System list's menu has an
// item for each, under its own name, and choosing one shows that name.
void tst_Colors::popUpMenuNamesEveryColourOfTheListOnce()
{
    PZColorPopUpButton button;
    const PZColorList system = colorlists::colorListNamed(QStringLiteral("System"));
    button.setColorList(system);
    const QList<QAction *> actions = button.colorMenu()->actions();
    QStringList titles;
    for (QAction *action : actions) {
        // A tag less FirstColorTag is the colour's index in the list; a result outside the list
        // belongs to one of the other items and is skipped.
        const int index = action->data().toInt() - PZColorPopUpButton::FirstColorTag;
        if (index >= 0 && index < system.entries.size())
            titles.append(action->text());
    }
    QCOMPARE(titles.size(), system.entries.size());
    // A set drops duplicates, so equal sizes prove that no title occurs twice.
    QCOMPARE(QSet<QString>(titles.cbegin(), titles.cend()).size(), titles.size());
    const qsizetype background = titles.indexOf(QStringLiteral("Control Background Color"));
    QVERIFY(background >= 0);
    QVERIFY(titles.contains(QStringLiteral("Alternate Selected Control Text Color")));

    // Titles were collected in menu order and the colours are adjacent, so the position among the
    // titles plus 6 is the position in the menu.
    QAction *item = actions[6 + background];
    item->trigger();
    QCOMPARE(button.title(), QStringLiteral("Control Background Color"));
    QCOMPARE(button.selectedMenuItem(), item);
}

void tst_Colors::popUpTitleFollowsSelectionAndDefault_data()
{
    QTest::addColumn<QVariant>("selected");
    QTest::addColumn<QString>("title");
    QTest::newRow("list colour") << crayon(3) << "Sky";
    QTest::newRow("unknown colour") << rgb(0.123, 0.456, 0.789) << "";
    // The markers stand in for a colour when there is no single one to show; two of them have
    // titles of their own.
    QTest::newRow("multiple values") << platform::multipleValuesMarker() << "Multiple Values";
    QTest::newRow("no selection") << platform::noSelectionMarker() << "No Selection";
    QTest::newRow("not applicable") << platform::notApplicableMarker() << "";
}

void tst_Colors::popUpTitleFollowsSelectionAndDefault()
{
    QFETCH(QVariant, selected);
    QFETCH(QString, title);
    PZColorPopUpButton button;
    button.setSelectedColor(selected);
    QCOMPARE(button.title(), title);
    // The title says "Default" as soon as the default colour is the selected one, and no
    // longer once it is not.
    button.setDefaultColor(selected);
    QCOMPARE(button.title(), QStringLiteral("Default"));
    button.setDefaultColor(rgb(0.5, 0.5, 0.5));
    // Changing the default leaves the selection alone, so the title from the table comes back.
    QCOMPARE(button.title(), title);
}

void tst_Colors::choosingSameColourSendsNoAction()
{
    PZColorPopUpButton button;
    QSignalSpy spy(&button, &PZColorPopUpButton::colorActivated);
    QAction *sky = button.colorMenu()->actions()[6 + 3];
    sky->trigger();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(button.selectedColor(), crayon(3));
    QCOMPARE(PZUsedColorList::sharedUsedColorList()->colors().first(), crayon(3));
    // The colour is already selected, so triggering its item again changes nothing and the count
    // stays at 1.
    sky->trigger();
    QCOMPARE(spy.count(), 1);
    // The item for the current colour does send the action, even though the selection was made a
    // moment ago through another item.
    button.colorMenu()->actions()[2]->trigger();
    QCOMPARE(spy.count(), 2);
}

void tst_Colors::panelHandOverBetweenTwoButtons()
{
    PZColorPopUpButton first;
    PZColorPopUpButton second;
    first.setSelectedColor(rgb(0.3, 0.3, 0.9));
    second.setSelectedColor(rgb(0.9, 0.3, 0.3));
    PZColorPanel *panel = PZColorPanel::sharedColorPanel();
    first.activateColorPanel();
    QVERIFY(first.isColorPanelActive());
    QCOMPARE(panel->delegate(), &first);
    QVERIFY(panel->avoidsChangingFirstResponder());
    // The panel has one delegate at a time, so activating the second button must also deactivate
    // the first. On the way out the first button's colour goes to the front of the recent list, as
    // the last check of this block shows.
    second.activateColorPanel();
    QVERIFY(!first.isColorPanelActive());
    QVERIFY(second.isColorPanelActive());
    QCOMPARE(panel->delegate(), &second);
    QCOMPARE(PZUsedColorList::sharedUsedColorList()->colors().first(), rgb(0.3, 0.3, 0.9));

    // Both spies start after the hand-over, so signals sent during activation cannot affect the
    // counts.
    QSignalSpy firstSpy(&first, &PZColorPopUpButton::colorActivated);
    QSignalSpy secondSpy(&second, &PZColorPopUpButton::colorActivated);
    panel->setColor(QColor(0, 255, 0));
    QCOMPARE(firstSpy.count(), 0);
    QCOMPARE(secondSpy.count(), 1);
    QCOMPARE(second.selectedColor().value<Color>().toQColor(), QColor(0, 255, 0));
    // Closing the panel deactivates the button and clears the delegate. This matters beyond the
    // checks, since the shared panel would otherwise keep pointing at a button that is destroyed
    // when the test returns.
    panel->close();
    QVERIFY(!second.isColorPanelActive());
    QVERIFY(!panel->avoidsChangingFirstResponder());
    QVERIFY(!panel->delegate());
}

void tst_Colors::panelSilencedWhileUpdating()
{
    PZColorPanel *panel = PZColorPanel::sharedColorPanel();
    int posts = 0;
    auto *center = platform::NotificationCenter::defaultCenter();
    const auto id = center->addObserver(PZColorPanelColorDidChangeNotification, panel,
        [&posts](const platform::Notification &) { ++posts; });
    {
        // While the locker holds the panel's guard, a new colour is set without a notification.
        // The inner braces release it before the second colour, which must then be posted exactly
        // once.
        const platform::GuardLocker updating(panel->updatingColor());
        panel->setColor(QColor(10, 20, 30));
        QCOMPARE(posts, 0);
    }
    panel->setColor(QColor(40, 50, 60));
    QCOMPARE(posts, 1);
    // The observer writes to a local counter by reference, so it has to be removed before that
    // counter goes out of scope.
    center->removeObserver(id);
}

void tst_Colors::hoverButtonKeepsImageOnStrayExit()
{
    QPixmap normalPixmap(8, 8), hoverPixmap(8, 8);
    normalPixmap.fill(Qt::black);
    hoverPixmap.fill(Qt::red);
    const QIcon normal(normalPixmap), hover(hoverPixmap);
    PZHoverButton button;
    button.setImage(normal);
    button.setAlternateImage(hover);
    // A leave with no enter before it must not swap the images, or the button would show the hover
    // image while the pointer is elsewhere.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    // QIcon has no equality operator, but copies that share their data have the same cache key.
    QCOMPARE(button.image().cacheKey(), normal.cacheKey());
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&button, &enter);
    // The second enter must not take the hover image for the normal one; otherwise the leave below
    // would restore the wrong image.
    QCoreApplication::sendEvent(&button, &enter);
    QCOMPARE(button.image().cacheKey(), hover.cacheKey());
    QCoreApplication::sendEvent(&button, &leave);
    QCOMPARE(button.image().cacheKey(), normal.cacheKey());
}

void tst_Colors::popUpKeysAreObservable()
{
    PZColorPopUpButton button;
    QStringList heard;
    // The address of this variable identifies the observations when they are removed; its value
    // plays no part.
    const char context = 0;
    QObject owner;
    for (const QString &key : { QStringLiteral("colorList"), QStringLiteral("defaultColor"),
             QStringLiteral("selectedColor") })
        addObservationWithObject(
            &owner, &button, key, PZChangedObservingOption,
            [&heard, key](PZBlockObservation *, const QVariantMap &) { heard.append(key); },
            &context);
    button.setSelectedColor(rgb(0.1, 0.2, 0.3));
    button.setDefaultColor(rgb(1, 1, 1));
    button.setColorList(colorlists::colorListNamed(QStringLiteral("System")));
    // Removal comes before the comparison because a failing QCOMPARE returns at once and would
    // skip it.
    removeAllObservationsForContext(&owner, &context);
    // The keys are heard in the order of the changes, not of registration, and once each, so no
    // setter also reports a change of another key.
    QCOMPARE(heard,
        (QStringList { QStringLiteral("selectedColor"), QStringLiteral("defaultColor"),
            QStringLiteral("colorList") }));
}

void tst_Colors::popUpMenuSwatchesFollowControlSize_data()
{
    QTest::addColumn<int>("controlSize");
    QTest::addColumn<QSize>("swatch");
    // The width stays at 30 and only the height follows the control size: 10, 8 or 6.
    QTest::newRow("regular") << int(PZColorPopUpButton::RegularControlSize) << QSize(30, 10);
    QTest::newRow("small") << int(PZColorPopUpButton::SmallControlSize) << QSize(30, 8);
    QTest::newRow("mini") << int(PZColorPopUpButton::MiniControlSize) << QSize(30, 6);
}

void tst_Colors::popUpMenuSwatchesFollowControlSize()
{
    QFETCH(int, controlSize);
    QFETCH(QSize, swatch);
    PZColorPopUpButton button;
    button.setControlSize(PZColorPopUpButton::ControlSize(controlSize));
    QAction *crayon = button.colorMenu()->actions().at(6);
    QCOMPARE(crayon->data().toInt(), int(PZColorPopUpButton::FirstColorTag));
    // However large the style's icons, the swatch keeps its own size.
    QCOMPARE(crayon->icon().actualSize(QSize(64, 64)), swatch);
    QCOMPARE(crayon->icon().pixmap(QSize(30, 30)).size(), swatch);
    // Drawn antialiased: a fractional frame blends.
    QImage image(QSize(40, 20), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this the alpha read below would mean
    // nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The frame starts at x 0.5 and so covers half of column 0. Pixel (0, 5) lies well within its
    // height, and its alpha falls between 0 and 255 only if the edge is blended; a hard edge would
    // give one of the two ends.
    colorswatch::drawSwatch(&painter, rgb(1, 1, 1), QRectF(0.5, 0.5, 30, 10), true);
    painter.end();
    const int alpha = qAlpha(image.pixel(0, 5));
    QVERIFY2(alpha > 0 && alpha < 255, qPrintable(QString::number(alpha)));
}

void tst_Colors::popUpMenuDrawsSwatchesAtTheirSize_data()
{
    QTest::addColumn<int>("controlSize");
    QTest::addColumn<QSize>("swatch");
    QTest::newRow("regular") << int(PZColorPopUpButton::RegularControlSize) << QSize(30, 10);
    QTest::newRow("small") << int(PZColorPopUpButton::SmallControlSize) << QSize(30, 8);
}

// The menu draws every colour's swatch whole at its own size, beside the name, in a row tall
// enough for it: the opaque pixels of the swatch image appear unchanged in the colour's row.
void tst_Colors::popUpMenuDrawsSwatchesAtTheirSize()
{
    QFETCH(int, controlSize);
    QFETCH(QSize, swatch);
    PZColorPopUpButton button;
    button.setControlSize(PZColorPopUpButton::ControlSize(controlSize));
    QMenu *menu = button.colorMenu();
    QAction *crayon = menu->actions().at(6);
    QCOMPARE(crayon->data().toInt(), int(PZColorPopUpButton::FirstColorTag));
    // Both images are converted to the same format, so that their pixels can be compared as plain
    // numbers.
    const QImage image
        = crayon->icon().pixmap(swatch).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), swatch);
    // The menu is never shown, so it is given its preferred size by hand before it is drawn into a
    // pixmap.
    menu->resize(menu->sizeHint());
    const QImage drawn = menu->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect row = menu->actionGeometry(crayon);
    // At least 6 points are left beyond the swatch: a row of 16 or more for the regular size and
    // 14 for the small one.
    QVERIFY(row.height() >= swatch.height() + 6);
    const auto matchesAt = [&](int left, int top) {
        int opaque = 0;
        for (int y = 0; y < swatch.height(); ++y)
            for (int x = 0; x < swatch.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Partly transparent pixels mix with the menu's background when drawn, so only
                // fully opaque ones can be expected to match.
                if (qAlpha(pixel) != 255)
                    continue;
                if (drawn.pixel(left + x, top + y) != pixel)
                    return false;
                ++opaque;
            }
        // More than half of the swatch must be opaque, over 150 of 300 pixels at 30 by 10.
        // Otherwise an image with few or no opaque pixels would match anywhere.
        return opaque > swatch.width() * swatch.height() / 2;
    };
    bool found = false;
    // The swatch's place in the row depends on the style, so every position where it fits is
    // tried. QRect::bottom() is one less than top plus height, hence the + 1: in a row 16 high, a
    // swatch of 10 is tried at offsets 0 to 6.
    for (int top = row.top(); !found && top + swatch.height() <= row.bottom() + 1; ++top)
        for (int left = row.left(); !found && left + swatch.width() <= row.right() + 1; ++left)
            found = matchesAt(left, top);
    QVERIFY(found);
}

void tst_Colors::popUpCrayonsMenuIsOneScrollingColumn()
{
    PZColorPopUpButton button;
    QMenu *menu = button.colorMenu();
    // Without this hint QMenu breaks a menu too tall for the screen into several columns instead
    // of scrolling it.
    QVERIFY(menu->style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, menu));
    QCOMPARE(menu->actions().last()->text(), QStringLiteral("Other..."));
    menu->popup(QPoint(0, 0));
    QTRY_VERIFY(menu->isVisible());
    // Items in a second column would start further right, so one shared x position proves a single
    // column.
    const int column = menu->actionGeometry(menu->actions().first()).x();
    for (QAction *action : menu->actions())
        QCOMPARE(menu->actionGeometry(action).x(), column);
    // Rows stay as tall as text, not as the swatches are wide.
    QVERIFY(menu->actionGeometry(menu->actions().at(6)).height() < 30);
    menu->close();
}

void tst_Colors::popUpOverlayRoundsOnlyLeftCorners()
{
    const QRectF active(0, 0, 40, 20);
    const QPainterPath path = PZColorPopUpButton::activeOverlayPath(active);
    // The points lie 0.2 in from each corner. A circular corner excludes such a point once its
    // radius exceeds about 0.7, while a square corner contains it.
    QVERIFY(!path.contains(QPointF(0.2, 0.2)));
    QVERIFY(!path.contains(QPointF(0.2, 19.8)));
    QVERIFY(path.contains(QPointF(39.8, 0.2)));
    QVERIFY(path.contains(QPointF(39.8, 19.8)));
}

} // namespace

QTEST_MAIN(tst_Colors)
#include "tst_colors.moc"
