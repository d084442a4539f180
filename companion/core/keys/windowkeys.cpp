/*
 * Builds two tables that map AppKit-style class and property names onto live Qt widgets, tool bars
 * and actions. An entry pairs a reader with a writer, or with nullptr where the property has no
 * writer. The readers take their value from the object at the time of the call, so the tables hold
 * no state of their own. Writers that can refuse a value check it before they touch the object and
 * return false, which leaves the object as it was.
 */
#include "companion/core/keys/keytables.h"

#include "companion/core/base/peerlimits.h"
#include "platform/value.h"
#include "wire/names.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

namespace companion::properties {

namespace {

// A window's size bound, or none where it is the extent that stands for none.
QVariant sizeBound(const QSize &bound, int none)
{
    // Both sides must equal the extent to read as none: a minimum of 200 by 0 is still returned as
    // a size.
    return bound == QSize(none, none) ? platform::nullObject() : sizeValue(bound);
}

// The bound written, none giving back the extent that stands for it.
bool toSizeBound(const QVariant &value, int none, int maximum, Whose whose, QSize *size)
{
    // None is settled before toSize sees the value, so the maximum and whose matter only for a
    // real size.
    if (platform::isNullObject(value)) {
        *size = QSize(none, none);
        return true;
    }
    return toSize(value, maximum, whose, size);
}

// NSWindow's style mask: titled 1, closable 2, miniaturizable 4, resizable 8.
QVariant windowStyleMask(const ComponentRef &ref)
{
    // Without a widget the mask is an invalid QVariant, which stays distinct from a mask of 0.
    QWidget *window = ref.widget();
    if (!window)
        return {};
    const Qt::WindowFlags flags = window->windowFlags();
    int mask = 0;
    if (!(flags & Qt::FramelessWindowHint))
        mask |= 1;
    // Unless CustomizeWindowHint is set, the window keeps its default buttons and counts as
    // closable even without the explicit hint. With it, only a hint that is present counts. The
    // minimize test below follows the same rule.
    if (flags & Qt::WindowCloseButtonHint || !(flags & Qt::CustomizeWindowHint))
        mask |= 2;
    if (flags & Qt::WindowMinimizeButtonHint || !(flags & Qt::CustomizeWindowHint))
        mask |= 4;
    // A fixed size has equal minimum and maximum. A window fixed in width alone still counts as
    // resizable, because whole sizes are compared.
    if (window->minimumSize() != window->maximumSize())
        mask |= 8;
    // A plain resizable window gives 1 + 2 + 4 + 8 = 15; the same window made frameless gives 14.
    return mask;
}

} // namespace

QList<Accessor> windowKeys()
{
    return {
        // Windows and panels.
        { "NSWindow", "pzVisible",
            reader([](QWidget *object) { return object->isVisible() ? 1 : 0; }),
            writer([](QWidget *object, bool flag) { object->setVisible(flag); }) },
        { "NSWindow", "title", reader([](QWidget *object) { return object->windowTitle(); }),
            writer(
                [](QWidget *object, const QString &string) { object->setWindowTitle(string); }) },
        { "NSWindow", "frame",
            reader([](QWidget *object) { return rectValue(object->frameGeometry()); }),
            writer([](QWidget *window, const QRect &frame) {
                // The frame includes the title bar and borders, while resize() takes the size
                // without them. With a frame of 800 by 628 around a content of 800 by 600, the
                // decoration is 0 by 28, so a requested frame of 1000 by 728 resizes the content
                // to 1000 by 700.
                const QSize decoration = window->frameGeometry().size() - window->size();
                // Tested before the move, so a refused size doesn't leave the window moved but not
                // resized.
                if (!takesSize(window, frame.size() - decoration))
                    return false;
                window->move(frame.topLeft());
                window->resize(frame.size() - decoration);
                return true;
            }) },
        { "NSWindow", "styleMask", windowStyleMask, nullptr },
        { "NSWindow", "releasedWhenClosed",
            reader([](QWidget *object) { return object->testAttribute(Qt::WA_DeleteOnClose); }),
            writer([](QWidget *object, bool flag) {
                object->setAttribute(Qt::WA_DeleteOnClose, flag);
            }) },
        { "NSWindow", "pzContentSize",
            reader([](QWidget *object) { return sizeValue(object->size()); }),
            writer([](QWidget *window, const QSize &size) {
                // The size here is already the content's, so no decoration is subtracted.
                if (!takesSize(window, size))
                    return false;
                window->resize(size);
                return true;
            }) },
        // Qt's minimum of 0 by 0 and maximum of QWIDGETSIZE_MAX both ways are no bound at all:
        // they read as none, and none written gives them back. A bound set offers the
        // window's size.
        { "NSWindow", "pzContentMinSize",
            reader([](QWidget *object) { return sizeBound(object->minimumSize(), 0); }),
            writer([](QWidget *window, const Given &given) {
                // The writer takes the whole Given, not a QSize, so that a null can reach
                // toSizeBound and clear the bound.
                QSize size;
                if (!toSizeBound(given.value, 0, limits::maxExtent, given.whose, &size))
                    return false;
                // Qt enlarges a window that is smaller than its new minimum, so this can also
                // change what pzContentSize reads.
                window->setMinimumSize(size);
                return true;
            }) },
        { "NSWindow", "pzDefaultContentMinSize",
            reader([](QWidget *object) { return sizeValue(object->size()); }), nullptr },
        { "NSWindow", "pzContentMaxSize", reader([](QWidget *object) {
             return sizeBound(object->maximumSize(), QWIDGETSIZE_MAX);
         }),
            // A maximum costs nothing to hold.
            writer([](QWidget *window, const Given &given) {
                QSize size;
                // The extent for none is also the largest allowed, so a maximum of exactly that
                // both ways reads back as none.
                if (!toSizeBound(given.value, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX, given.whose, &size))
                    return false;
                window->setMaximumSize(size);
                return true;
            }) },
        { "NSWindow", "pzDefaultContentMaxSize",
            reader([](QWidget *object) { return sizeValue(object->size()); }), nullptr },
        { "NSPanel", "styleMask", windowStyleMask, nullptr },
        { "NSWindow", wire::property::documentEdited.data(),
            reader([](QWidget *object) { return object->isWindowModified(); }), nullptr, true },
    };
}

QList<Accessor> toolbarKeys()
{
    // An action without an icon text of its own derives it from its text, so writing paletteLabel
    // can change what label reads.
    return {
        // Tool bars and their items. A tool bar's window title names it where the application
        // gives one, as the main window's menu of tool bars does.
        { "NSToolbar", wire::property::shownTitle.data(), reader([](QToolBar *bar) {
             // An empty title reads as an invalid QVariant, not as an empty string.
             return bar->windowTitle().isEmpty() ? QVariant() : QVariant(bar->windowTitle());
         }),
            nullptr, true },
        { "NSToolbar", "identifier", reader([](QToolBar *object) { return object->objectName(); }),
            writer(
                [](QToolBar *object, const QString &string) { object->setObjectName(string); }) },
        { "NSToolbar", "displayMode", reader([](QToolBar *object) {
             // The final 1 also covers text beside the icon. Writing that 1 back would put the
             // text under the icon instead.
             return object->toolButtonStyle() == Qt::ToolButtonFollowStyle ? 0
                 : object->toolButtonStyle() == Qt::ToolButtonIconOnly     ? 2
                 : object->toolButtonStyle() == Qt::ToolButtonTextOnly     ? 3
                                                                           : 1;
         }),
            writer([](QToolBar *toolBar, int mode) {
                // The mode indexes the array below, so -1 or 4 must be turned away here.
                if (mode < 0 || mode > 3)
                    return false;
                // The order is the numbering the reader uses: index 2 is icon only, as 2 is there.
                // Change both together.
                static const Qt::ToolButtonStyle styles[] = { Qt::ToolButtonFollowStyle,
                    Qt::ToolButtonTextUnderIcon, Qt::ToolButtonIconOnly, Qt::ToolButtonTextOnly };
                toolBar->setToolButtonStyle(styles[mode]);
                return true;
            }) },
        { "NSToolbar", "visible", reader([](QToolBar *object) { return object->isVisible(); }),
            writer([](QToolBar *object, bool flag) { object->setVisible(flag); }) },
        { "NSToolbarItem", "label", reader([](QAction *object) { return object->iconText(); }),
            writer([](QAction *object, const QString &string) { object->setIconText(string); }) },
        { "NSToolbarItem", "paletteLabel", reader([](QAction *object) { return object->text(); }),
            writer([](QAction *object, const QString &string) { object->setText(string); }), false,
            menuTitleRefusal },
        { "NSToolbarItem", "itemIdentifier",
            reader([](QAction *object) { return object->objectName(); }), nullptr },
        { "NSToolbarItem", wire::property::imageNamed.data(), actionImageName, setActionImageName },
    };
}

} // namespace companion::properties
