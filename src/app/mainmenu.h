#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class QWidget;

// The menu bar of the main window. Every command sends an action by name along the responder
// chain of the window (its focus widget first, then the window, its controller and the
// application delegate); when a menu is about to show, the responder that would receive each
// command validates it, which enables it and sets its check mark. Shortcuts are validated the
// same way before the command is sent.
namespace PZMainMenu {

// The action name a command item sends; empty for other items.
QString commandAction(const QAction *item);

// Adds a command item that sends the action along the responder chain of the window.
QAction *addCommand(QWidget *window, QMenu *menu, const QString &title, const QString &action,
    const QKeySequence &shortcut = {}, bool checkable = false);

// Validates every command item of the menu against the responder chain of the window.
void validateMenu(QMenu *menu, QWidget *window);

// Builds the menu bar of the window (a QMainWindow).
void install(QWidget *window);

} // namespace PZMainMenu
