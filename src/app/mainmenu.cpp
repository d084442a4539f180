/*
 * Builds a menu bar whose items hold no logic, only the name of an action. install creates the
 * menus and fills them through addCommand, whose one handler validates the name and sends it.
 * Showing a menu runs validateMenu on it, and hiding it enables its items again. Validation and
 * sending both start from chainStart, so the state an item shows comes from the responders that
 * would get its command.
 */
#include "app/mainmenu.h"

#include "objectmodel/applicationresponder.h"
#include "objectmodel/responder.h"
#include "objectmodel/windowresponder.h"
#include "platform/connectentry.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace PZMainMenu {
namespace {

// addCommand writes this dynamic property and commandAction reads it; an item without it gives an
// empty name.
const char *const actionProperty = "pzAction";

QWidget *chainStart(QWidget *window)
{
    // A window remembers its focus widget even while it is not active; with none, the chain starts
    // at the window itself.
    return window->focusWidget() ? window->focusWidget() : window;
}

} // namespace

QString commandAction(const QAction *item)
{
    return item->property(actionProperty).toString();
}

QAction *addCommand(QWidget *window, QMenu *menu, const QString &title, const QString &action,
    const QKeySequence &shortcut, bool checkable)
{
    auto *item = menu->addAction(title);
    item->setProperty(actionProperty, action);
    item->setShortcut(shortcut);
    item->setCheckable(checkable);
    // Guards against a window that goes before the item does. The item is itself the connection's
    // context, so the handler cannot outlive it.
    QPointer<QWidget> owner(window);
    platform::connectEntry("menu command", item, &QAction::triggered, item, [item, owner] {
        // Looked up at each use, so the command goes to whatever has the focus then.
        QWidget *start = owner ? chainStart(owner) : nullptr;
        // Sending is tried only after validation passes; a failure of either beeps.
        const QString name = commandAction(item);
        // A shortcut reaches here without the menu's validation.
        if (!platform::validateAction(name, item, start)
            || !platform::sendAction(name, item, start))
            QApplication::beep();
    });
    return item;
}

void validateMenu(QMenu *menu, QWidget *window)
{
    QWidget *start = chainStart(window);
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items) {
        const QString name = commandAction(item);
        // Separators carry no name and are left alone.
        if (!name.isEmpty())
            item->setEnabled(platform::validateAction(name, item, start));
    }
}

void install(QWidget *window)
{
    auto *mainWindow = qobject_cast<QMainWindow *>(window);
    auto *bar = new QMenuBar(window);
    // Makes a menu that validates itself. The bar is a child of the window and the menus belong to
    // the bar, so the window pointer held here stays good as long as they do.
    const auto menu = [bar, window](const QString &title) {
        QMenu *added = bar->addMenu(title);
        platform::connectEntry("menu validation", added, &QMenu::aboutToShow, added,
            [added, window] { validateMenu(added, window); });
        // Shortcuts stay live between showings; each is validated when used.
        platform::connectEntry("menu validation", added, &QMenu::aboutToHide, added, [added] {
            // Qt does not fire the shortcut of a disabled action: Refresh, greyed out while no
            // target was selected, would otherwise stay dead after one was chosen, until the menu
            // was shown again.
            for (QAction *item : added->actions())
                item->setEnabled(true);
        });
        return added;
    };
    // Free functions have no tr of their own; this one looks texts up in the "PZMainMenu" context.
    const auto tr = [](const char *text) { return QApplication::translate("PZMainMenu", text); };

    QMenu *file = menu(tr("&File"));
    addCommand(window, file, tr("Attach to Application\u2026"), action::selectAttach,
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    file->addSeparator();
    addCommand(window, file, tr("Install Framework"), action::installFramework);
    addCommand(window, file, tr("Save Framework\u2026"), action::saveFramework);
    file->addSeparator();
    addCommand(window, file, tr("Close Window"), platform::WindowResponder::PerformCloseAction,
        QKeySequence::Close);
    file->addSeparator();
    addCommand(window, file, tr("Quit Ocellan"), platform::ApplicationResponder::TerminateAction,
        QKeySequence::Quit);

    QMenu *edit = menu(tr("&Edit"));
    addCommand(window, edit, tr("Undo"), platform::WindowResponder::UndoAction, QKeySequence::Undo);
    addCommand(window, edit, tr("Redo"), platform::WindowResponder::RedoAction, QKeySequence::Redo);

    QMenu *view = menu(tr("&View"));
    addCommand(window, view, tr("Refresh"), action::refresh, QKeySequence::Refresh);
    // No shortcut, but checkable. Qt flips the mark before the handler runs, and validation there
    // sets it back to the current state before the action changes that state; the next showing of
    // the menu brings the mark up to date.
    addCommand(window, view, tr("Refresh Automatically"), action::toggleAutomaticRefresh, {}, true);
    view->addSeparator();
    addCommand(window, view, tr("Allow Remote Connections"), action::toggleAllowRemoteConnections,
        {}, true);
    view->addSeparator();
    // Keys 1, 2 and 3 match the inspector indexes 0, 1 and 2 that the main window controller
    // selects for these actions.
    addCommand(window, view, tr("Show Identity Inspector"), action::showIdentityInspector,
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1));
    addCommand(window, view, tr("Show Attributes Inspector"), action::showAttributesInspector,
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_2));
    addCommand(window, view, tr("Show Size Inspector"), action::showSizeInspector,
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_3));
    view->addSeparator();
    addCommand(window, view, tr("Jump to Instance\u2026"), action::jumpToInstance,
        QKeySequence(Qt::CTRL | Qt::Key_J));

    QMenu *windowMenu = menu(tr("&Window"));
    // Greyed out under Wayland, where the controller's validation answers false.
    addCommand(window, windowMenu, tr("Always on Top"), action::alwaysOnTop, {}, true);
    windowMenu->addSeparator();
    addCommand(window, windowMenu, tr("Main Window"), action::showMainWindow,
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));

    QMenu *help = menu(tr("&Help"));
    // The main window controller registers none of the help actions, so they have to be taken
    // elsewhere on the chain.
    addCommand(window, help, tr("About Ocellan"), action::showAbout);
    addCommand(window, help, tr("Send Feedback\u2026"), action::sendGeneralQuestion);
    addCommand(window, help, tr("Ocellan Website"), action::visitWebsite);
    addCommand(window, help, tr("Ocellan on Social Media"), action::visitTwitter);

    // For any other widget the bar stays a plain child and is not placed as a menu bar.
    if (mainWindow)
        mainWindow->setMenuBar(bar);
}

} // namespace PZMainMenu
